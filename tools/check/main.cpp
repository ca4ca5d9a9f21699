// suite-check: runs a program written for one of the suite's exercises and
// the suite's own program for it on the same cases, and tells where the
// first differs from the second: standard output byte for byte, the files
// written, the exit status and silence on standard error.
//
// It is started by ./run --check and console-suite --check, which tell it
// where the suite's program and its cases are (the options before NAME).
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cases.hpp"
#include "compare.hpp"
#include "scratch.hpp"
#include "process.hpp"
#include "sessions.hpp"
#include "text.hpp"

namespace fs = std::filesystem;

namespace {

const int default_timeout_s = 10;
const int default_random = 30;
// More than any of the suite's programs prints for a case: a program that
// prints on and on is stopped there.
const std::size_t max_output = std::size_t{64} << 20;

// Filled by parse(); check_all then puts the full paths and the final seed in before the Checker
// takes its reference.
struct Options {
  // Given by the launcher.
  std::string reference, lists, readme, programs, sample, as = "suite-check";
  // Given by the user.
  std::string name;
  double timeout_s = default_timeout_s;
  int random = default_random;
  std::uint64_t seed = 0;
  bool seed_given = false;
  bool utf8 = false;
  std::vector<std::string> command;
};

void usage(const std::string& as, std::FILE* to) {
  std::fprintf(to,
      "usage: %s NAME [OPTION...] PROGRAM [ARG...]\n"
      "Runs PROGRAM, your own program for the exercise NAME, beside the suite's NAME\n"
      "on the same cases, and compares what they do: standard output byte for byte,\n"
      "the files they leave, the exit status, and an empty standard error.\n"
      "\n"
      "The cases: the sessions of the README's manual for NAME, the edge cases of\n"
      "the suite's tests for NAME, and random sessions drawn from a seed. Each runs\n"
      "in a fresh directory with its files beside it; an ARG naming a file here is\n"
      "given as its full path. PROGRAM may be written in any language.\n"
      "\n"
      "Options (between NAME and PROGRAM):\n"
      "  --timeout S   the time each case may take, in seconds (default %d)\n"
      "  --cases N     the number of random sessions (default %d; 0 for none)\n"
      "  --seed S      the seed of the random sessions, to replay them (default:\n"
      "                a new one each time, printed)\n"
      "  --utf8        your program's Chinese is UTF-8: it gets UTF-8 input and\n"
      "                its output is compared with the suite's turned into UTF-8\n"
      "                (the suite's Chinese programs speak GBK)\n"
      "  --help        this text\n"
      "\n"
      "Each case gives a line, \"ok\" or \"FAIL\", and a failure shows the case's\n"
      "input and the first difference; a program that does not end in time, is\n"
      "killed by a signal or cannot be run fails the case, and the check goes on.\n"
      "The last line is \"N passed, M failed\". Exit status: 0 when every case\n"
      "passed, 1 when one failed, 2 for a usage error (no program NAME, PROGRAM\n"
      "not executable).\n",
      as.c_str(), default_timeout_s, default_random);
}

// Callers count on this not returning: they go on without a return value or a check of their own.
// It is used only before the first case runs, so status 2 from here means nothing was checked.
[[noreturn]] void usage_error(const Options& o, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", o.as.c_str(), why.c_str());
  std::fprintf(stderr, "usage: %s NAME [OPTION...] PROGRAM [ARG...]  (%s --help tells more)\n",
               o.as.c_str(), o.as.c_str());
  std::exit(2);
}

bool parse_number(const std::string& s, double& v) {
  // Refuses what strtod would accept beyond plain decimals: signs, exponents, blanks, "inf" and
  // hexadecimal. "1.2.3" gets through here, but strtod stops at the second point and the test of
  // `end` refuses it.
  if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(v);
}

bool parse_whole(const std::string& s, std::uint64_t max, std::uint64_t& v) {
  // The largest 64-bit number has 20 digits; a larger one of the same length is caught through
  // errno. Digits only, because strtoull would take "-1" and wrap it round. `v` is left alone on
  // failure.
  if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  const unsigned long long u = std::strtoull(s.c_str(), nullptr, 10);
  if (errno != 0 || u > max) return false;
  v = u;
  return true;
}

Options parse(int argc, char** argv) {
  Options o;
  int i = 1;
  // Steps `i` onto the value; the loop's own ++i then goes past it.
  const auto value = [&](const std::string& opt) {
    if (i + 1 >= argc) usage_error(o, opt + " needs a value");
    return std::string(argv[++i]);
  };
  // The launcher's options come first.
  for (; i < argc; ++i) {
    // The first word that is not one of these options ends the loop and is taken as NAME, so the
    // launcher has to put its options before anything the user typed.
    const std::string a = argv[i];
    if (a == "--reference") o.reference = value(a);
    else if (a == "--lists") o.lists = value(a);
    else if (a == "--readme") o.readme = value(a);
    else if (a == "--programs") o.programs = value(a);
    else if (a == "--sample") o.sample = value(a);
    else if (a == "--as") o.as = value(a);
    else break;
  }
  const auto help = [&](const std::string& a) {
    if (a != "--help" && a != "-h") return;
    usage(o.as, stdout);
    std::exit(0);
  };
  if (i >= argc) usage_error(o, "no program NAME given");
  // Tested here as well as among the options, so --help works without a NAME.
  help(argv[i]);
  o.name = argv[i++];
  // The options, up to PROGRAM: the rest is the checked program's command.
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    help(a);
    if (a == "--timeout") {
      double s = 0;
      // The upper bound also keeps the later conversion to milliseconds small: 3600 s is 3600000,
      // well inside an int.
      if (!parse_number(value(a), s) || s <= 0 || s > 3600)
        usage_error(o, "--timeout takes a number of seconds above 0 and at most 3600");
      o.timeout_s = s;
    } else if (a == "--cases") {
      std::uint64_t n = 0;
      // The limit makes the cast to int below exact.
      if (!parse_whole(value(a), 100000, n)) usage_error(o, "--cases takes a whole number from 0 to 100000");
      o.random = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!parse_whole(value(a), UINT64_MAX, o.seed))
        usage_error(o, "--seed takes a whole number from 0 to 18446744073709551615");
      o.seed_given = true;
    } else if (a == "--utf8") {
      o.utf8 = true;
    } else if (a == "--") {
      // Ends the options, so that a PROGRAM whose name starts with a dash can be given after it.
      ++i;
      break;
    } else if (!a.empty() && a[0] == '-') {
      usage_error(o, "unknown option " + a);
    } else {
      break;
    }
  }
  // Everything from PROGRAM on is passed through, words starting with a dash included: an option
  // meant for the check but placed after PROGRAM goes to the program.
  for (; i < argc; ++i) o.command.emplace_back(argv[i]);
  if (o.command.empty()) usage_error(o, "no PROGRAM given to check");
  return o;
}

// The language of program NAME in the list of programs: "en", "zh", or "".
std::string language(const std::string& programs, const std::string& name) {
  std::istringstream list(check::read_file(programs));
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string n, dir, lang;
    // A line with fewer than three words leaves `lang` empty, which the caller reads as no such
    // program.
    words >> n >> dir >> lang;
    if (n == name) return lang;
  }
  return "";
}

bool executable_file(const fs::path& p) {
  struct stat st {};
  // Directories usually have their execute bit set too, so access() alone would let them pass.
  // stat() follows links, so a link to a program counts as one.
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

// PROGRAM as a path that works from any directory, or "" when it names no
// executable file, with `why`.
std::string resolve(const std::string& program, std::string& why) {
  // As in a shell, a name with a slash is a path and is not looked for in PATH. The result is
  // absolute because the program is started in a scratch directory, where a relative path would
  // lead elsewhere.
  if (program.find('/') != std::string::npos) {
    const fs::path p = fs::absolute(program).lexically_normal();
    std::error_code ec;
    if (executable_file(p)) return p.string();
    if (!fs::exists(p, ec)) why = "no such file";
    else if (fs::is_directory(p, ec)) why = "a directory, not a program";
    else why = "not executable (chmod +x makes it so)";
    return "";
  }
  why = "no such command";
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry, as in "/bin::/usr/bin", stands for the current directory.
    const fs::path p = fs::path(dir.empty() ? "." : dir) / program;
    if (executable_file(p)) return fs::absolute(p).string();
  }
  return "";
}

// What a run left in its directory: each entry by its name under the
// directory, with a file's bytes, "(directory)" or "-> TARGET".
std::map<std::string, std::string> left_in(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = fs::relative(it->path(), dir, ec).string();
    // Links are tested first because is_directory and is_regular_file look through them to the
    // target. The walk does not enter linked directories either, so a link is recorded by its
    // target's name alone.
    if (it->is_symlink(ec)) entries[name] = "-> " + fs::read_symlink(it->path(), ec).string();
    else if (it->is_directory(ec)) entries[name] = "(directory)";
    else if (it->is_regular_file(ec)) entries[name] = check::read_file(it->path());
    else entries[name] = "(special file)";  // a pipe, say, which is not read
  }
  return entries;
}

struct Ran {
  check::Outcome outcome;
  std::map<std::string, std::string> left;
};

Ran run_in_scratch(const std::vector<std::string>& argv, const std::string& input,
                   const check::Case& c, const Options& o, double timeout_s) {
  check::Scratch dir;
  check::prepare(c, dir.path(), o.sample);
  Ran r;
  r.outcome = check::run(argv, input, dir.path(), static_cast<int>(timeout_s * 1000), {}, max_output);
  // Has to be read before `dir` goes out of scope and takes the files with it; the result holds
  // copies of their bytes.
  r.left = left_in(dir.path());
  return r;
}

std::string signal_name(int sig) {
  const char* d = strsignal(sig);
  return std::to_string(sig) + (d != nullptr ? std::string(" (") + d + ")" : std::string());
}

std::string seconds(double s) {
  char buf[32];
  // %g drops needless zeros: 10 gives "10" and 0.5 gives "0.5".
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// A case, as the suite's program and as the checked one get it.
struct Pair {
  // The same case twice, since typed text and file contents may be in GBK for one program and in
  // UTF-8 for the other.
  check::Case ours, theirs;
  std::string label;
};

class Checker {
 public:
  Checker(const Options& o, bool chinese, bool readable)
      : o_(o), chinese_(chinese), readable_(readable) {
    ours_ = {o.reference};
    theirs_ = o.command;
  }

  // Runs one case; prints its line and, on a failure, what differs.
  bool check(const Pair& p) {
    // A short --timeout applies to the checked program only: with 2 the suite's program still has
    // 10 s, and with 60 both have 60.
    const double ours_limit = std::max(o_.timeout_s, static_cast<double>(default_timeout_s));
    // Both run at once, each in a directory of its own.
    Ran want;
    // An exception that leaves a thread's function ends the whole process, so it is carried over
    // in this pointer and thrown again on the calling thread.
    std::exception_ptr failure;
    std::thread suite_side([&] {
      try {
        want = run_in_scratch(ours_, p.ours.input, p.ours, o_, ours_limit);
      } catch (...) {
        failure = std::current_exception();
      }
    });
    Ran got;
    try {
      got = run_in_scratch(theirs_, p.theirs.input, p.theirs, o_, o_.timeout_s);
    } catch (...) {
      // Destroying a std::thread that has not been joined also ends the process, so the join comes
      // before the exception goes on.
      suite_side.join();
      throw;
    }
    suite_side.join();
    // `failure` and `want` are written by the other thread and may be read only after the join.
    if (failure) std::rethrow_exception(failure);
    // Without a finished run there is nothing to compare with, and the case counts as failed. An
    // exit status other than 0 does not stop it here: that status becomes the expected one.
    if (want.outcome.timed_out || want.outcome.too_much || want.outcome.signal != 0 ||
        !want.outcome.exec_error.empty()) {
      report(false, p, {"the suite's own program did not finish this case, so it is not checked"});
      return false;
    }
    const std::vector<std::string> problems = compare(want, got);
    report(problems.empty(), p, problems);
    return problems.empty();
  }

 private:
  // The suite's bytes as the checked program should give them.
  std::string expected(const std::string& bytes) const {
    // Converts only for a Chinese program under --utf8; in every other case the bytes must match
    // as they are.
    return o_.utf8 && chinese_ ? check::gbk_to_utf8(bytes) : bytes;
  }

  check::Shown shown() const {
    return {chinese_ && !o_.utf8 ? check::Charset::gbk : check::Charset::utf8, readable_};
  }

  std::vector<std::string> compare(const Ran& want, const Ran& got) const {
    const check::Outcome& g = got.outcome;
    // A program that did not start, ran out of time or printed too much gets this one line alone,
    // as its output is missing or cut short. One killed by a signal is still compared, and only
    // its exit status is left out.
    if (!g.exec_error.empty()) return {g.exec_error};
    if (g.timed_out) return {"did not end within " + seconds(o_.timeout_s) + " s (--timeout S allows more)"};
    if (g.too_much) return {"printed more than 64 MiB, and was stopped"};
    std::vector<std::string> problems;
    if (g.signal != 0) problems.push_back("was killed by signal " + signal_name(g.signal));
    const std::string want_out = expected(want.outcome.out);
    // These two print random numbers, so two runs cannot match digit for digit. The layouts are
    // compared instead, and the order of the numbers is checked from the checked program's output
    // alone.
    const bool numbers_vary = o_.name == "randsort" || o_.name == "tensort";
    std::vector<std::string> diff =
        numbers_vary
            ? check::first_difference(check::number_layout(want_out), check::number_layout(g.out), shown())
            : check::first_difference(want_out, g.out, shown());
    if (numbers_vary && !diff.empty())
      diff.insert(diff.begin(), "the layout differs (every number, with the blanks after it, shown as # and its width):");
    problems.insert(problems.end(), diff.begin(), diff.end());
    if (!diff.empty()) {
      // Gets the suite's bytes unconverted, because encoding_hint compares them both as they are
      // and turned into UTF-8.
      const std::string hint = encoding_hint(want.outcome.out, g.out);
      if (!hint.empty()) problems.push_back(hint);
    }
    // Looked at only when the layouts agree. The flag is true for randsort, largest first, and
    // false for tensort, smallest first.
    if (numbers_vary && diff.empty()) {
      const std::string order = check::order_problem(g.out, o_.name == "randsort");
      if (!order.empty()) problems.push_back(order);
    }
    if (g.signal == 0 && g.status != want.outcome.status)
      problems.push_back("exited with status " + std::to_string(g.status) + ", expected " +
                         std::to_string(want.outcome.status));
    if (!g.err.empty())
      problems.push_back("wrote to standard error: " + check::quoted(g.err, check::Charset::utf8, readable_));
    // Files that were there before the run are compared too, so a program that changes or deletes
    // its input is noticed. A directory or link is held as a short text, and one in place of a
    // file therefore shows as a difference.
    for (const auto& [name, bytes] : want.left) {
      const auto found = got.left.find(name);
      if (found == got.left.end()) {
        problems.push_back("left no " + name + (bytes == "(directory)" ? " directory" : "") +
                           " (the suite's program leaves one)");
        continue;
      }
      const std::vector<std::string> d = check::first_difference(expected(bytes), found->second, shown());
      if (!d.empty()) {
        problems.push_back("the file " + name + " differs:");
        for (const std::string& line : d) problems.push_back("  " + line);
      }
    }
    // The other direction: the loop above sees only names the suite's program left, so extra files
    // need a pass of their own.
    for (const auto& [name, bytes] : got.left) {
      if (want.left.find(name) == want.left.end())
        problems.push_back("left " + name + ", which the suite's program does not");
    }
    return problems;
  }

  // When the checked program's text is the suite's in the other character
  // set, says so.
  std::string encoding_hint(const std::string& ours, const std::string& theirs) const {
    if (!chinese_) return "";
    if (!o_.utf8) {
      // The exact match comes first because it says more: the text is right and only its character
      // set differs. The test after it says only that the output is UTF-8, whatever else is wrong.
      if (check::gbk_to_utf8(ours) == theirs)
        return "note: this is the expected output in UTF-8, but the suite's Chinese is GBK; "
               "check a UTF-8 program with --utf8";
      if (check::is_utf8_beyond_ascii(theirs))
        return "note: the program's Chinese is UTF-8, the suite's is GBK; check a UTF-8 "
               "program with --utf8";
    } else if (ours == theirs && ours != check::gbk_to_utf8(ours)) {
      // Reached only when conversion would change the bytes, so plain ASCII output, the same in
      // both sets, gets no note.
      return "note: this is the suite's GBK output unchanged; without --utf8 it passes";
    }
    return "";
  }

  void report(bool ok, const Pair& p, const std::vector<std::string>& problems) const {
    std::printf("%-4s  %s\n", ok ? "ok" : "FAIL", p.label.c_str());
    if (ok) {
      // Flushed for each case, so that results appear as they come even when standard output is a
      // pipe or a file.
      std::fflush(stdout);
      return;
    }
    // Shows the input in the checked program's character set, as that program received it.
    std::printf("      input: %s\n", check::quoted(p.theirs.input, shown().charset, readable_).c_str());
    // What the directory held before the run.
    std::string beside;
    const auto add = [&](const std::string& what) { beside += (beside.empty() ? "" : ", ") + what; };
    for (const auto& [name, bytes] : p.theirs.files)
      add(name + " (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)"));
    if (p.theirs.sample_roster) add("input.dat (the sample roster)");
    for (const std::string& name : p.theirs.dirs) add(name + " (a directory)");
    for (const auto& [name, target] : p.theirs.links) add(name + " (a link to " + target + ")");
    if (!beside.empty()) std::printf("      beside it: %s\n", beside.c_str());
    for (const std::string& line : problems) std::printf("      %s\n", line.c_str());
    std::fflush(stdout);
  }

  // A reference to the Options in check_all, which must outlive the Checker and stay unchanged
  // while cases run.
  const Options& o_;
  bool chinese_, readable_;
  std::vector<std::string> ours_, theirs_;
};

}  // namespace

int check_all(int argc, char** argv);

int main(int argc, char** argv) {
  try {
    return check_all(argc, argv);
  } catch (const std::exception& e) {
    // Puts out the results printed so far before the error message. An exception thrown while a
    // case runs ends the check here with status 2, without the line of totals.
    std::fflush(stdout);
    std::fprintf(stderr, "suite-check: %s\n", e.what());
    return 2;
  }
}

int check_all(int argc, char** argv) {
  // nl_langinfo reports the terminal's character set only after this call. Only LC_CTYPE is taken
  // from the environment, so the decimal point stays "." for strtod and printf.
  std::setlocale(LC_CTYPE, "");
  const bool readable = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  Options o = parse(argc, argv);

  const std::string lang = language(o.programs, o.name);
  if (lang.empty()) usage_error(o, "no program named '" + o.name + "' in the suite");
  const bool chinese = lang == "zh";
  // Kept before the words below are replaced by full paths, so the heading shows the command as
  // the user gave it.
  std::string typed;
  for (const std::string& word : o.command) typed += (typed.empty() ? "" : " ") + word;
  std::string why;
  const std::string program = resolve(o.command[0], why);
  if (program.empty()) usage_error(o, "cannot run " + o.command[0] + ": " + why);
  o.command[0] = program;
  if (o.reference.empty()) usage_error(o, "no --reference: the suite's program to check against");
  o.reference = fs::absolute(o.reference).lexically_normal().string();
  // An argument naming a file here names it from the case's directory too.
  for (std::size_t i = 1; i < o.command.size(); ++i) {
    std::error_code ec;
    const std::string& a = o.command[i];
    // Needed because the program runs in a scratch directory: with /work as the current directory,
    // "data.txt" becomes "/work/data.txt" if it exists there. A word that names nothing here is
    // passed on unchanged.
    if (!a.empty() && a[0] != '-' && a[0] != '/' && fs::exists(a, ec))
      o.command[i] = fs::absolute(a).lexically_normal().string();
  }
  // One draw fills the upper 32 bits and the other the lower ones. The seed is printed in the
  // heading, so a run with a drawn seed can be repeated.
  if (!o.seed_given) o.seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();

  // The cases: the README's sessions, the tests' cases and random ones.
  const check::Charset ours_set = chinese ? check::Charset::gbk : check::Charset::utf8;
  const check::Charset theirs_set = o.utf8 ? check::Charset::utf8 : ours_set;
  const auto to_ours = [&](std::string utf8) { return chinese ? check::utf8_to_gbk(utf8) : utf8; };
  const auto to_theirs = [&](std::string utf8) { return theirs_set == check::Charset::gbk ? check::utf8_to_gbk(utf8) : utf8; };
  // The suite's own files: without them there is nothing to check against.
  const auto suite_file = [&](const std::string& path) {
    try {
      return check::read_file(path);
    } catch (const std::runtime_error& e) {
      usage_error(o, std::string(e.what()) + ": the suite's files are not where they belong");
    }
  };
  // The expected output and files written in a case are not consulted in this program: the suite's
  // own program, run beside the checked one, sets what is right.
  std::vector<Pair> pairs;
  std::string error;
  std::size_t from_readme = 0, from_tests = 0;
  const std::vector<check::Example> examples = check::read_examples(suite_file(o.readme), error);
  // The whole README is read before sessions are picked by name, so a mistake in another program's
  // example stops the check too.
  if (!error.empty()) usage_error(o, o.readme + ": " + error);
  for (const check::Example& e : examples) {
    if (e.program != o.name) continue;
    Pair p{e.session, e.session, "manual: " + e.session.title};
    p.ours.input = to_ours(e.session.input);
    p.theirs.input = to_theirs(e.session.input);
    pairs.push_back(p);
    ++from_readme;
  }
  const std::string list_path = o.lists + "/" + o.name + ".cases";
  const std::string list = suite_file(list_path);
  const std::vector<check::Case> ours_cases = check::read_cases(list, ours_set, error);
  if (!error.empty()) usage_error(o, list_path + ": " + error);
  // The list is read a second time instead of converting the first result, because \xHH bytes must
  // stay as written and can no longer be told from text once read. Whether a line can be read does
  // not depend on the character set, so both results hold the same cases in the same order.
  const std::vector<check::Case> theirs_cases = check::read_cases(list, theirs_set, error);
  for (std::size_t i = 0; i < ours_cases.size() && i < theirs_cases.size(); ++i) {
    pairs.push_back({ours_cases[i], theirs_cases[i], ours_cases[i].group + ": " + ours_cases[i].title});
    ++from_tests;
  }
  for (const check::Case& c : check::random_sessions(o.name, o.seed, o.random)) {
    // Both sides start from one drawn session, so they get the same text, each in its own
    // character set.
    Pair p{c, c, "random: " + c.title};
    p.ours.input = to_ours(c.input);
    p.theirs.input = to_theirs(c.input);
    pairs.push_back(p);
  }

  std::printf("Checking %s against the suite's %s%s: %zu session%s from the README, %zu case%s from "
              "its tests, %d random session%s (seed %llu)\n",
              typed.c_str(), o.name.c_str(), o.utf8 && chinese ? " in UTF-8" : "", from_readme,
              from_readme == 1 ? "" : "s", from_tests, from_tests == 1 ? "" : "s", o.random,
              o.random == 1 ? "" : "s", static_cast<unsigned long long>(o.seed));
  std::fflush(stdout);
  Checker checker(o, chinese, readable);
  int passed = 0, failed = 0;
  // The conditional names one of the two counters, and the ++ applies to that one.
  for (const Pair& p : pairs) (checker.check(p) ? passed : failed)++;
  if (failed > 0 && o.random > 0)
    std::printf("The same random sessions again: %s %s --seed %llu%s ...\n", o.as.c_str(),
                o.name.c_str(), static_cast<unsigned long long>(o.seed), o.utf8 ? " --utf8" : "");
  std::printf("%d passed, %d failed\n", passed, failed);
  // ferror also reports a write that failed at an earlier flush, which this last fflush may not
  // show.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (errno == EPIPE) return failed > 0 ? 1 : 0;  // a closed pipe (| head) ends it quietly
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", o.as.c_str(), std::strerror(errno));
    // A failed case keeps status 1 even when the output could not be written; 2 is left for a run
    // in which none failed.
    return failed > 0 ? 1 : 2;
  }
  return failed > 0 ? 1 : 0;
}
