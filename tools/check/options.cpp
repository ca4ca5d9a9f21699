/*
 * Turns argv into an Options, then makes the command to check fit to run from another directory.
 * parse_options moves one index through argv in stages: the launcher's options, NAME, the user's
 * options, and the rest, which is copied as the command. Its errors end the process through
 * usage_error, so a caller gets only an Options that passed the checks. resolve_program and
 * command_from_anywhere return instead and tell what went wrong in `why`; both look up relative
 * paths from the current directory, so their answers depend on where they are called.
 */
#include "options.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "process.hpp"
#include "solutions.hpp"

namespace fs = std::filesystem;

namespace check {

namespace {

// The values at the end must keep the order of the marks in the text: two %s for the command's
// name, then %d for the timeout and %d for the random sessions. A plain percent sign added to the
// text would have to be doubled.
void usage(const std::string& as, std::FILE* to) {
  std::fprintf(to,
      "usage: %s NAME [OPTION...] PROGRAM [ARG...]\n"
      "       %s NAME [OPTION...] --each DIR\n"
      "Runs PROGRAM, your own program for the exercise NAME, beside the suite's NAME\n"
      "on the same cases, and compares what they do: standard output byte for byte,\n"
      "the files they leave, the exit status, and an empty standard error.\n"
      "\n"
      "The cases: the sessions of the README's manual for NAME, the edge cases of\n"
      "the suite's tests for NAME, and random sessions drawn from a seed. Each runs\n"
      "in a fresh directory with its files beside it; an ARG naming a file here is\n"
      "given as its full path. PROGRAM may be written in any language.\n"
      "\n"
      "Each case checks either the exercise's own rule, or one of the suite's own\n"
      "choices: where the exercise leaves the behaviour open (a word where a number\n"
      "belongs, input ending early, a number past the limits) or where the suite\n"
      "mends a fault of the classic version. The verdict is the exercise's: the\n"
      "suite's choices are reported apart, each with why a solution may differ.\n"
      "\n"
      "Options (between NAME and PROGRAM):\n"
      "  --timeout S        the time each case may take, in seconds (default %d),\n"
      "                     on top of the time the suite's own program took\n"
      "  --cases N          the number of random sessions (default %d; 0 for none)\n"
      "  --seed S           the seed of the random sessions, to replay them (default:\n"
      "                     a new one each time, printed)\n"
      "  --utf8             your program's Chinese is UTF-8: it gets UTF-8 input and\n"
      "                     its output is compared with the suite's turned into UTF-8\n"
      "                     (the suite's Chinese programs speak GBK)\n"
      "  --strict           the suite's own choices count for the verdict too\n"
      "  --only TEXT        only the cases whose title holds TEXT\n"
      "  --max-failures N   stop after N failed cases\n"
      "  --jobs N           run N cases at a time (default: one for each of the\n"
      "                     machine's cores); the report is the same for any N\n"
      "  --each DIR         check every solution in DIR (an executable, or a source:\n"
      "                     .c and .cpp are built, .py, .js and .sh run with python3,\n"
      "                     node and sh) on the same seed, and print one table\n"
      "  --report FILE      also write the results to FILE: .json, .xml (JUnit XML,\n"
      "                     as CI systems and autograders read it) or .html; may be\n"
      "                     given more than once\n"
      "  --help             this text\n"
      "\n"
      "Each case gives a line, \"ok\" or \"FAIL\", the exercise's cases first, then the\n"
      "suite's choices; a failure shows the case's input and the first difference.\n"
      "A program that does not end in time, is killed by a signal or cannot be run\n"
      "fails the case, and the check goes on; after three cases in a row that did\n"
      "not end in time, it stops. The last line counts both kinds of case.\n"
      "Exit status: 0 when every case of the exercise passed (with --strict, every\n"
      "case), 1 when one failed, 2 for a usage error (no program NAME, PROGRAM not\n"
      "executable, an option in the wrong place).\n",
      as.c_str(), as.c_str(), default_timeout_s, default_random);
}

// The filter refuses what strtod would otherwise take: signs, exponents, hex, "inf" and "nan".
// "1.2.3" gets through it, but strtod stops at the second point, so *end is not the terminator.
// Zero is accepted, so callers that need more than 0 test for it, and `v` may have changed even
// when the result is false.
bool parse_number(const std::string& s, double& v) {
  if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(v);
}

bool parse_whole(const std::string& s, std::uint64_t max, std::uint64_t& v) {
  // 20 digits is the length of the largest 64-bit number, 18446744073709551615; a longer word is
  // refused even when it is only leading zeros. `v` is written on success alone.
  if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // On overflow strtoull returns its largest value, which --seed also accepts as a real one. Only
  // errno, cleared first, tells the two apart.
  errno = 0;
  const unsigned long long u = std::strtoull(s.c_str(), nullptr, 10);
  if (errno != 0 || u > max) return false;
  v = u;
  return true;
}

// The user's options, and whether each takes a value.
const std::vector<std::pair<std::string, bool>> user_options = {
    {"--timeout", true}, {"--cases", true},        {"--seed", true},
    {"--utf8", false},   {"--strict", false},      {"--only", true},
    {"--max-failures", true}, {"--each", true},    {"--report", true},
    {"--jobs", true},    {"--record", true}};

bool is_user_option(const std::string& a) {
  return std::any_of(user_options.begin(), user_options.end(),
                     [&](const auto& o) { return o.first == a; });
}

// A directory can carry the execute permission too, so the test for a regular file is needed. stat
// follows links, so a link to a program counts as one.
bool executable_file(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

// The number of single-character insertions, deletions and changes that
// make `a` into `b`.
std::size_t distance(const std::string& a, const std::string& b) {
  // A single row stands for the whole table: after round i, row[j] is the cost of turning the
  // first i characters of `a` into the first j of `b`. It starts as 0, 1, 2, ..., the insertions
  // needed from an empty `a`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous round's row[j - 1], which the inner loop has already overwritten when it
    // is needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are to delete a[i - 1], to insert b[j - 1], or to keep or change the
      // character on the diagonal. "cat" to "cut" keeps two and changes one, which gives 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The name printed is what `o` holds so far: an error met before --as is read shows the default
// one.
[[noreturn]] void usage_error(const Options& o, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", o.as.c_str(), why.c_str());
  std::fprintf(stderr, "usage: %s NAME [OPTION...] PROGRAM [ARG...]  (%s --help tells more)\n",
               o.as.c_str(), o.as.c_str());
  std::exit(2);
}

Options parse_options(int argc, char** argv) {
  Options o;
  int i = 1;
  // Moves `i` onto the value, and the loop's own ++i then steps past it. The next word is taken
  // whatever it looks like: "--only --strict" looks for the text "--strict".
  const auto value = [&](const std::string& opt) {
    if (i + 1 >= argc) usage_error(o, opt + " needs a value");
    return std::string(argv[++i]);
  };
  // The launcher's options come first.
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--reference") o.reference = value(a);
    else if (a == "--lists") o.lists = value(a);
    else if (a == "--readme") o.readme = value(a);
    else if (a == "--programs") o.programs = value(a);
    else if (a == "--sample") o.sample = value(a);
    else if (a == "--as") o.as = value(a);
    else if (a == "--reference-timeout") {
      if (!parse_number(value(a), o.reference_timeout_s) || o.reference_timeout_s <= 0)
        usage_error(o, "--reference-timeout takes a number of seconds above 0");
    }
    else break;
  }
  const auto help = [&](const std::string& a) {
    if (a != "--help" && a != "-h") return;
    usage(o.as, stdout);
    std::exit(0);
  };
  // Has to come before argv[i] is used as a string, since argv[argc] is a null pointer.
  if (i >= argc) usage_error(o, "no program NAME given");
  help(argv[i]);
  if (argv[i][0] == '-') {
    const std::string a = argv[i];
    if (is_user_option(a))
      usage_error(o, a + " comes after NAME: " + o.as + " NAME " + a + (a == "--utf8" || a == "--strict" ? "" : " ...") +
                         " PROGRAM");
    usage_error(o, "unknown option " + a);
  }
  o.name = argv[i++];
  // The options, up to PROGRAM: the rest is the checked program's command.
  bool dashes = false;
  // Stops at the first word that is empty or does not begin with a dash, and leaves `i` on it, so
  // that PROGRAM becomes the first word of the command.
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    help(a);
    if (a == "--timeout") {
      double s = 0;
      if (!parse_number(value(a), s) || s <= 0 || s > 3600)
        usage_error(o, "--timeout takes a number of seconds above 0 and at most 3600");
      o.timeout_s = s;
    } else if (a == "--cases") {
      std::uint64_t n = 0;
      if (!parse_whole(value(a), 100000, n)) usage_error(o, "--cases takes a whole number from 0 to 100000");
      o.random = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!parse_whole(value(a), UINT64_MAX, o.seed))
        usage_error(o, "--seed takes a whole number from 0 to 18446744073709551615");
      o.seed_given = true;
    } else if (a == "--utf8") {
      o.utf8 = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--only") {
      o.only = value(a);
    } else if (a == "--max-failures") {
      std::uint64_t n = 0;
      // 0 is refused because in max_failures it stands for no limit. The upper bound also keeps
      // the cast to int exact.
      if (!parse_whole(value(a), 1000000, n) || n == 0)
        usage_error(o, "--max-failures takes a whole number from 1 to 1000000");
      o.max_failures = static_cast<int>(n);
    } else if (a == "--jobs") {
      std::uint64_t n = 0;
      // The same limit sizes the table of running process groups in process.cpp, so N runs at a
      // time fit in its slots. 0 is refused because in `jobs` it means one for each core.
      if (!parse_whole(value(a), max_parallel_runs, n) || n == 0)
        usage_error(o, "--jobs takes a whole number from 1 to " + std::to_string(max_parallel_runs));
      o.jobs = static_cast<int>(n);
    } else if (a == "--record") {
      o.record = value(a);
    } else if (a == "--each") {
      o.each = value(a);
    } else if (a == "--report") {
      o.reports.push_back(value(a));
    } else if (a == "--") {
      // The break skips the loop's ++i, so "--" is stepped over here and does not become PROGRAM.
      // What follows may then begin with a dash.
      ++i;
      dashes = true;
      break;
    } else if (!a.empty() && a[0] == '-') {
      usage_error(o, "unknown option " + a);
    } else {
      break;
    }
  }
  for (; i < argc; ++i) o.command.emplace_back(argv[i]);
  if (!o.each.empty()) {
    if (!o.command.empty())
      usage_error(o, "--each DIR checks the solutions in DIR: no PROGRAM goes with it (" +
                         o.command[0] + ")");
    // `command` is empty on this path, so a caller must look at `each` before it reads command[0].
    return o;
  }
  if (o.command.empty()) usage_error(o, "no PROGRAM given to check");
  // One of these options after PROGRAM was meant for the check, not for the
  // program (whose exercise takes no arguments); "--" before PROGRAM passes
  // it on all the same.
  if (!dashes) {
    // Starts at 1 because command[0] is PROGRAM itself. Only whole words match: "--seed" is
    // caught, "--seed=5" is passed on.
    for (std::size_t k = 1; k < o.command.size(); ++k) {
      if (is_user_option(o.command[k]))
        usage_error(o, o.command[k] + " after PROGRAM would go to your program; put it between NAME "
                       "and PROGRAM (or write -- before PROGRAM to pass it on)");
    }
  }
  return o;
}

std::vector<std::string> closest_first(const std::string& typed, std::vector<std::string> names) {
  // Names equally close keep the order they came in, because the sort is stable. For "gess",
  // "guess" (1 change) comes before "yes" (2 changes).
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return distance(typed, a) < distance(typed, b);
  });
  return names;
}

std::string resolve_program(const std::string& program, std::string& why) {
  // As in a shell, a word with a slash is a path and is not looked up in PATH. `why` is set on
  // each way out that returns "" and left alone on success.
  if (program.find('/') != std::string::npos) {
    const fs::path p = fs::absolute(program).lexically_normal();
    std::error_code ec;
    if (executable_file(p)) return p.string();
    // Asked only once the file has proved not executable, so a script with the execute permission
    // runs as it is. The hint is used last but one: a missing file or a directory is told first.
    const std::string source = how_to_run(program);
    if (!fs::exists(p, ec)) why = "no such file";
    else if (fs::is_directory(p, ec)) why = "a directory, not a program";
    else if (!source.empty()) why = source;
    else why = "not executable (chmod +x makes it so)";
    return "";
  }
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH means the current directory. An entry may also be relative, hence
    // fs::absolute on the result.
    const fs::path p = fs::path(dir.empty() ? "." : dir) / program;
    if (executable_file(p)) return fs::absolute(p).string();
  }
  std::error_code ec;
  // The source hint is only for a file that is really here; a mistyped command name falls through
  // to "no such command".
  const std::string source = fs::is_regular_file(program, ec) ? how_to_run(program) : "";
  if (!source.empty()) why = source;
  else if (executable_file(program)) why = "no such command; did you mean ./" + program + "?";
  else why = "no such command";
  return "";
}

// `command` must not be empty. Its first word is left as it is, and the command comes back even
// when `why` is set, so the caller has to test `why`.
std::vector<std::string> command_from_anywhere(std::vector<std::string> command, std::string& why) {
  static const std::vector<std::string> interpreters = {
      "python", "python3", "python2", "node", "nodejs", "sh", "bash", "dash",
      "ruby", "perl", "php", "lua", "Rscript", "julia"};
  // Only the last part of the path counts, so "/usr/bin/python3" is known as "python3".
  const std::string runner = fs::path(command[0]).filename().string();
  const bool interpreted =
      std::find(interpreters.begin(), interpreters.end(), runner) != interpreters.end();
  bool script_seen = false;
  for (std::size_t i = 1; i < command.size(); ++i) {
    std::error_code ec;
    std::string& a = command[i];
    if (a == "-c" || a == "-e" || a == "-m") script_seen = true;  // code or a module, not a file
    // Skipped before script_seen is set: in "python3 -u a.py" the script is still a.py.
    if (a.empty() || a[0] == '-') continue;
    if (a[0] != '/' && fs::exists(a, ec)) {
      a = fs::absolute(a).lexically_normal().string();
    } else if (interpreted && !script_seen && a[0] != '/' && !fs::exists(a, ec)) {
      why = runner + " " + a + ": there is no " + a + " in " + fs::current_path(ec).string() +
            " (the cases run in fresh directories, so the script is found by its path from here)";
    } else if (interpreted && !script_seen && a[0] == '/' && !fs::exists(a, ec)) {
      why = runner + " " + a + ": no such file";
    }
    // The first plain word is the script; later ones may name nothing. In "python3 a.py 5" a
    // missing a.py is an error, while 5 is passed unchanged unless a file called 5 is here.
    script_seen = true;
  }
  return command;
}

}  // namespace check
