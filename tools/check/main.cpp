// suite-check: runs a program written for one of the suite's exercises and
// the suite's own program for it on the same cases, and tells where the
// first differs from the second: standard output byte for byte, the files
// written, the exit status and silence on standard error. The verdict is
// the exercise's: the cases that hold the suite's own choices are reported
// apart.
//
// It is started by ./run --check and console-suite --check, which tell it
// where the suite's program and its cases are (the options before NAME).
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cases.hpp"
#include "compare.hpp"
#include "options.hpp"
#include "process.hpp"
#include "programs.hpp"
#include "report.hpp"
#include "results.hpp"
#include "scratch.hpp"
#include "sessions.hpp"
#include "solutions.hpp"
#include "text.hpp"

namespace fs = std::filesystem;
using check::Options;

namespace {

// More than any of the suite's programs prints for a case: a program that
// prints on and on is stopped there.
const std::size_t max_output = std::size_t{64} << 20;
// Cases in a row that did not end in time, after which the check stops.
const int timeouts_to_stop = 3;

// The signal that asked the check to stop, or 0.
std::atomic<int> stop_signal{0};

extern "C" void on_stop_signal(int sig) {
  stop_signal = sig;
  check::stop_all_runs();
}

// What a run left in its directory: each entry by its name under the
// directory, with a file's bytes, "(directory)" or "-> TARGET".
std::map<std::string, std::string> left_in(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = fs::relative(it->path(), dir, ec).string();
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
  double seconds = 0;
};

Ran run_in_scratch(const std::vector<std::string>& argv, const check::Case& c,
                   const std::string& sample, double limit_s,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
  check::Scratch dir;
  check::prepare(c, dir.path(), sample);
  Ran r;
  const auto start = std::chrono::steady_clock::now();
  r.outcome = check::run(argv, c.input, dir.path(), static_cast<int>(limit_s * 1000), env, max_output);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.left = left_in(dir.path());
  return r;
}

std::string signal_name(int sig) {
  const char* d = strsignal(sig);
  return std::to_string(sig) + (d != nullptr ? std::string(" (") + d + ")" : std::string());
}

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", s);
  return buf;
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A case, as the suite's program and as the checked one get it.
struct Pair {
  check::Case ours, theirs;
  std::string label;
};

// The things of a check that stay the same from case to case.
struct Setup {
  const Options& o;
  bool chinese = false, readable = false;
  std::vector<std::string> ours;  // the suite's program
  std::string ours_sample, theirs_sample;
  std::optional<check::Draws> draws;  // when the program draws random numbers, as its case list says
};

class Checker {
 public:
  Checker(const Setup& s, std::vector<std::string> theirs, bool quiet)
      : s_(s), theirs_(std::move(theirs)), quiet_(quiet) {}

  // Runs one case and prints its line (unless quiet); false when the check
  // was stopped by a signal during it.
  bool check(const Pair& p, check::CaseResult& result) {
    result.label = p.label;
    result.rule = p.ours.rule;
    result.why = p.ours.why;
    result.input = check::quoted(p.theirs.input, shown().charset, true);
    const Ran want = run_in_scratch(s_.ours, p.ours, s_.ours_sample, s_.o.reference_timeout_s);
    if (stop_signal != 0) return false;
    const check::Outcome& w = want.outcome;
    if (w.timed_out || w.too_much || w.signal != 0 || !w.exec_error.empty()) {
      result.verdict = check::Verdict::not_checked;
      result.details = {"not checked: the suite's own program did not finish this case (" +
                        (w.timed_out ? "not within " + seconds(s_.o.reference_timeout_s) + " s"
                                     : w.exec_error.empty() ? "it was stopped" : w.exec_error) +
                        "); a busy machine?"};
      report(p, result);
      return true;
    }
    // The checked program may take as long as the suite's did, and more.
    const double limit = s_.o.timeout_s + want.seconds;
    Ran got = run_in_scratch(theirs_, p.theirs, s_.theirs_sample, limit);
    if (stop_signal != 0) return false;
    result.seconds = got.seconds;
    timed_out_ = got.outcome.timed_out;
    // What a crashed program printed lies in its buffers, which the crash
    // lost: it is run once more, unbuffered where that can be asked.
    std::string before_crash;
    if (got.outcome.signal != 0) {
      before_crash = unbuffered(p).outcome.out;
      if (stop_signal != 0) return false;
    }
    result.details = compare(want, got, want.seconds, before_crash);
    result.verdict = result.details.empty() ? check::Verdict::ok : check::Verdict::fail;
    if (result.verdict == check::Verdict::fail && p.ours.rule != check::Rule::exercise)
      result.details.push_back(std::string("the suite's own choice") +
                               (p.ours.rule == check::Rule::mends ? ", mending the classic version: "
                                                                  : ", where the exercise leaves it open: ") +
                               p.ours.why + " (a solution that does what the exercise asks may differ here)");
    report(p, result);
    return true;
  }

  bool timed_out() const { return timed_out_; }

 private:
  // The suite's bytes as the checked program should give them.
  std::string expected(const std::string& bytes) const {
    return s_.o.utf8 && s_.chinese ? check::gbk_to_utf8(bytes) : bytes;
  }

  check::Shown shown() const {
    return {s_.chinese && !s_.o.utf8 ? check::Charset::gbk : check::Charset::utf8, s_.readable};
  }

  Ran unbuffered(const Pair& p) const {
    std::vector<std::string> argv = theirs_;
    std::string why;
    const std::string stdbuf = check::resolve_program("stdbuf", why);
    if (!stdbuf.empty()) argv.insert(argv.begin(), {stdbuf, "-o0", "-e0"});
    return run_in_scratch(argv, p.theirs, s_.theirs_sample, s_.o.timeout_s,
                          {{"PYTHONUNBUFFERED", "1"}});
  }

  bool binary(const std::string& file) const {
    return s_.o.name == "herobook" && file.size() > 4 && file.compare(file.size() - 4, 4, ".dat") == 0;
  }

  std::vector<std::string> compare(const Ran& want, const Ran& got, double suite_seconds,
                                   const std::string& before_crash) const {
    const check::Outcome& g = got.outcome;
    if (!g.exec_error.empty()) return {g.exec_error};
    if (g.timed_out)
      return {"did not end within " + seconds(s_.o.timeout_s) + " s" +
                  (suite_seconds >= 0.1 ? " and the " + seconds(suite_seconds) + " s the suite's own program took"
                                        : "") +
                  " (--timeout S allows more)",
              "  it printed: " + check::quoted(g.out, shown().charset, s_.readable)};
    if (g.too_much) return {"printed more than 64 MiB, and was stopped"};
    std::vector<std::string> problems;
    if (g.signal != 0) {
      problems.push_back("was killed by signal " + signal_name(g.signal));
      problems.push_back("  before it, it printed: " +
                         check::quoted(before_crash, shown().charset, s_.readable) +
                         " (run again unbuffered)");
    }
    std::string want_out = expected(want.outcome.out);
    if (s_.o.utf8 && s_.o.name == "herobook") {
      // Its names stand in fields whose widths count bytes.
      const auto roster = want.left.find("input.dat");
      want_out = check::herobook_output_to_utf8(want.outcome.out, roster == want.left.end() ? "" : roster->second);
    }
    std::vector<std::string> diff = s_.draws ? check::sorted_run_problems(*s_.draws, want_out, g.out, shown())
                                             : check::first_difference(want_out, g.out, shown());
    problems.insert(problems.end(), diff.begin(), diff.end());
    if (!diff.empty()) {
      const std::string hint = encoding_hint(want.outcome.out, g.out);
      if (!hint.empty()) problems.push_back(hint);
    }
    if (g.signal == 0 && g.status != want.outcome.status)
      problems.push_back("exited with status " + std::to_string(g.status) + ", expected " +
                         std::to_string(want.outcome.status));
    if (!g.err.empty())
      problems.push_back("wrote to standard error: " + check::quoted(g.err, check::Charset::utf8, s_.readable));
    // The entries left, by the name the checked program gives them.
    std::map<std::string, std::string> wanted;
    for (const auto& [name, bytes] : want.left) wanted[expected(name)] = bytes;
    for (const auto& [name, bytes] : wanted) {
      const auto found = got.left.find(name);
      const std::string shown_name = check::quoted(name, check::Charset::utf8, s_.readable);
      if (found == got.left.end()) {
        problems.push_back("left no " + shown_name + (bytes == "(directory)" ? " directory" : "") +
                           " (the suite's program leaves one)");
        continue;
      }
      const bool files = bytes != "(directory)" && bytes.rfind("-> ", 0) != 0 &&
                         found->second != "(directory)" && found->second.rfind("-> ", 0) != 0;
      const std::vector<std::string> d =
          binary(name) && files
              ? check::record_difference(s_.o.utf8 ? check::roster_names_to_utf8(bytes) : bytes, found->second,
                                         shown(), name)
              : check::file_difference(name, expected(bytes), found->second, shown(), false);
      for (const std::string& line : d) problems.push_back(line);
    }
    for (const auto& [name, bytes] : got.left) {
      if (wanted.find(name) == wanted.end())
        problems.push_back("left " + check::quoted(name, check::Charset::utf8, s_.readable) +
                           ", which the suite's program does not");
    }
    return problems;
  }

  // When the checked program's text is the suite's in the other character
  // set, says so.
  std::string encoding_hint(const std::string& ours, const std::string& theirs) const {
    if (!s_.chinese) return "";
    if (!s_.o.utf8) {
      if (check::gbk_to_utf8(ours) == theirs)
        return "note: this is the expected output in UTF-8, but the suite's Chinese is GBK; "
               "check a UTF-8 program with --utf8";
      if (check::is_utf8_beyond_ascii(theirs))
        return "note: the program's Chinese is UTF-8, the suite's is GBK; check a UTF-8 "
               "program with --utf8";
    } else if (ours == theirs && ours != check::gbk_to_utf8(ours)) {
      return "note: this is the suite's GBK output unchanged; without --utf8 it passes";
    }
    return "";
  }

  void report(const Pair& p, const check::CaseResult& r) const {
    if (quiet_) return;
    const bool ok = r.verdict == check::Verdict::ok;
    std::printf("%-4s  %s\n", ok ? "ok" : r.verdict == check::Verdict::fail ? "FAIL" : "--", p.label.c_str());
    if (!ok) {
      std::printf("      input: %s\n", check::quoted(p.theirs.input, shown().charset, s_.readable).c_str());
      // What the directory held before the run.
      std::string beside;
      const auto add = [&](const std::string& what) { beside += (beside.empty() ? "" : ", ") + what; };
      for (const auto& [name, bytes] : p.theirs.files)
        add(name + " (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)"));
      if (p.theirs.sample_roster) add("input.dat (the sample roster)");
      for (const std::string& name : p.theirs.dirs) add(name + " (a directory)");
      for (const auto& [name, target] : p.theirs.links) add(name + " (a link to " + target + ")");
      if (!beside.empty()) std::printf("      beside it: %s\n", beside.c_str());
      for (const std::string& line : r.details) std::printf("      %s\n", line.c_str());
    }
    std::fflush(stdout);
  }

  const Setup& s_;
  std::vector<std::string> theirs_;
  bool quiet_;
  bool timed_out_ = false;
};

// One of the suite's own files: without them there is nothing to check
// against.
std::string suite_file(const Options& o, const std::string& path) {
  try {
    return check::read_file(path);
  } catch (const std::runtime_error& e) {
    check::usage_error(o, std::string(e.what()) + ": the suite's files are not where they belong");
  }
}

// The cases of the check, the exercise's first, then the suite's choices.
// `draws` gets what the program draws, when its case list says it draws
// random numbers.
std::vector<Pair> gather(const Options& o, bool chinese, std::string& header, std::optional<check::Draws>& draws) {
  const check::Charset ours_set = chinese ? check::Charset::gbk : check::Charset::utf8;
  const check::Charset theirs_set = o.utf8 ? check::Charset::utf8 : ours_set;
  const auto to_ours = [&](const std::string& utf8) { return chinese ? check::utf8_to_gbk(utf8) : utf8; };
  const auto to_theirs = [&](const std::string& utf8) {
    return theirs_set == check::Charset::gbk ? check::utf8_to_gbk(utf8) : utf8;
  };
  std::vector<Pair> pairs;
  std::string error;
  std::size_t from_readme = 0, from_tests = 0;
  const std::vector<check::Example> examples = check::read_examples(suite_file(o, o.readme), error);
  if (!error.empty()) check::usage_error(o, o.readme + ": " + error);
  for (const check::Example& e : examples) {
    if (e.program != o.name) continue;
    Pair p{e.session, e.session, "manual: " + e.session.title};
    p.ours.input = to_ours(e.session.input);
    p.theirs.input = to_theirs(e.session.input);
    pairs.push_back(p);
    ++from_readme;
  }
  const std::string list_path = o.lists + "/" + o.name + ".cases";
  const std::string list = suite_file(o, list_path);
  const check::CaseList ours_list = check::read_case_list(list, ours_set, error);
  if (!error.empty()) check::usage_error(o, list_path + ": " + error);
  const std::vector<check::Case>& ours_cases = ours_list.cases;
  draws = ours_list.draws;
  const std::vector<check::Case> theirs_cases = check::read_cases(list, theirs_set, error);
  for (std::size_t i = 0; i < ours_cases.size() && i < theirs_cases.size(); ++i) {
    pairs.push_back({ours_cases[i], theirs_cases[i], ours_cases[i].group + ": " + ours_cases[i].title});
    ++from_tests;
  }
  const std::vector<check::Case> ours_random = check::random_sessions(o.name, o.seed, o.random, ours_set);
  const std::vector<check::Case> theirs_random = check::random_sessions(o.name, o.seed, o.random, theirs_set);
  for (std::size_t i = 0; i < ours_random.size() && i < theirs_random.size(); ++i) {
    Pair p{ours_random[i], theirs_random[i], "random: " + ours_random[i].title};
    p.ours.input = to_ours(ours_random[i].input);
    p.theirs.input = to_theirs(theirs_random[i].input);
    pairs.push_back(p);
  }
  // herobook in UTF-8 is given its rosters with UTF-8 names, and the suite's
  // program the same names, as they fit in the name's field.
  if (o.utf8 && o.name == "herobook") {
    const auto dat = [](const std::string& n) { return n.ends_with(".dat"); };
    for (Pair& p : pairs) {
      p.theirs.files = p.ours.files;
      for (auto& [n, b] : p.theirs.files)
        if (dat(n)) b = check::roster_names_to_utf8(b);
      for (auto& [n, b] : p.ours.files)
        if (dat(n)) b = check::roster_names_fitted(b);
    }
  }
  header = plural(from_readme, "session", "sessions") + " from the README, " +
           plural(from_tests, "case", "cases") + " from its tests, " +
           plural(static_cast<std::size_t>(o.random), "random session", "random sessions") + " (seed " +
           std::to_string(o.seed) + ")";
  if (!o.only.empty()) {
    std::erase_if(pairs, [&](const Pair& p) { return p.label.find(o.only) == std::string::npos; });
    header += "; " + plural(pairs.size(), "case holds", "cases hold") + " \"" + o.only + "\"";
  }
  std::stable_partition(pairs.begin(), pairs.end(),
                        [](const Pair& p) { return p.ours.rule == check::Rule::exercise; });
  return pairs;
}

// Checks one solution on every case; prints each case unless `quiet`.
check::SolutionResult check_solution(const Setup& s, const std::vector<Pair>& pairs,
                                     const std::vector<std::string>& command, bool quiet) {
  check::SolutionResult result;
  Checker checker(s, command, quiet);
  const auto exercise_cases = static_cast<std::size_t>(std::count_if(
      pairs.begin(), pairs.end(), [](const Pair& p) { return p.ours.rule == check::Rule::exercise; }));
  int failed = 0, timeouts_in_a_row = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (!quiet && i == 0 && exercise_cases > 0)
      std::printf("The exercise's cases (%zu):\n", exercise_cases);
    if (!quiet && i == exercise_cases)
      std::printf("The suite's own choices (%zu): where the exercise leaves the behaviour open, or where\n"
                  "the suite mends a fault of the classic version; a solution may differ here:\n",
                  pairs.size() - exercise_cases);
    check::CaseResult r;
    if (!checker.check(pairs[i], r)) break;  // stopped by a signal
    result.cases.push_back(r);
    check::Counts& counts = r.rule == check::Rule::exercise ? result.exercise : result.choices;
    if (r.verdict == check::Verdict::ok) ++counts.passed;
    else if (r.verdict == check::Verdict::fail) ++counts.failed, ++failed;
    else ++result.not_checked;
    timeouts_in_a_row = checker.timed_out() ? timeouts_in_a_row + 1 : 0;
    const std::size_t left = pairs.size() - i - 1;
    if (left == 0) break;
    if (timeouts_in_a_row == timeouts_to_stop) {
      result.stopped_early = true;
      result.stopped_why = "the program did not end in time in " + std::to_string(timeouts_to_stop) +
                           " cases in a row (waiting for input that never comes, or in a loop?); " +
                           plural(left, "case", "cases") + " not run";
      break;
    }
    if (s.o.max_failures > 0 && failed == s.o.max_failures) {
      result.stopped_early = true;
      result.stopped_why = plural(static_cast<std::size_t>(failed), "failed case", "failed cases") +
                           ", as --max-failures " + std::to_string(s.o.max_failures) + " asks; " +
                           plural(left, "case", "cases") + " not run";
      break;
    }
  }
  if (!quiet && result.stopped_early) std::printf("stopped: %s\n", result.stopped_why.c_str());
  return result;
}

std::string counts_line(const check::SolutionResult& r) {
  std::string line = "the exercise: " + std::to_string(r.exercise.passed) + " passed, " +
                     std::to_string(r.exercise.failed) + " failed; the suite's choices: " +
                     std::to_string(r.choices.passed) + " passed, " + std::to_string(r.choices.failed) +
                     " failed";
  if (r.not_checked > 0) line += "; " + std::to_string(r.not_checked) + " not checked";
  return line;
}

void write_reports(const Options& o, const std::vector<check::SolutionResult>& results,
                   const check::CheckInfo& info) {
  for (const std::string& file : o.reports) {
    const std::string error = check::write_report(file, results, info);
    if (!error.empty()) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s\n", o.as.c_str(), error.c_str());
    }
  }
}

int check_all(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  const bool readable = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  Options o = check::parse_options(argc, argv);

  std::string lang, error;
  const std::vector<check::Program> programs = check::read_programs(suite_file(o, o.programs), error);
  if (!error.empty()) check::usage_error(o, o.programs + ": " + error);
  std::vector<std::string> names;
  for (const check::Program& p : programs) {
    names.push_back(p.name);
    if (p.name == o.name) lang = p.lang;
  }
  if (lang.empty()) {
    std::string list;
    for (const std::string& n : check::closest_first(o.name, names)) list += (list.empty() ? "" : ", ") + n;
    check::usage_error(o, "no program named '" + o.name + "' in the suite; its programs, the closest first: " + list);
  }
  for (const std::string& file : o.reports) {
    if (!check::report_format_known(file))
      check::usage_error(o, "--report " + file + ": the file's name ends in .json, .xml or .html");
  }
  if (o.reference.empty()) check::usage_error(o, "no --reference: the suite's program to check against");
  o.reference = fs::absolute(o.reference).lexically_normal().string();
  const bool chinese = lang == "zh";

  if (!o.seed_given) o.seed = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  std::string header;
  std::optional<check::Draws> draws;
  const std::vector<Pair> pairs = gather(o, chinese, header, draws);

  // The single PROGRAM, or the folder of solutions.
  std::vector<check::Solution> solutions;
  std::string typed;
  check::Scratch builds;
  if (o.each.empty()) {
    for (const std::string& word : o.command) typed += (typed.empty() ? "" : " ") + word;
    std::string why;
    const std::string program = check::resolve_program(o.command[0], why);
    if (program.empty()) check::usage_error(o, "cannot run " + o.command[0] + ": " + why);
    o.command[0] = program;
    o.command = check::command_from_anywhere(o.command, why);
    if (!why.empty()) check::usage_error(o, why);
    solutions.push_back({typed, o.command, ""});
  } else {
    std::error_code ec;
    if (!fs::is_directory(o.each, ec)) check::usage_error(o, "--each " + o.each + ": not a directory");
    solutions = check::find_solutions(o.each, builds.path());
    if (solutions.empty()) check::usage_error(o, "--each " + o.each + ": no solution in it");
  }
  Setup setup{o, chinese, readable, {o.reference}, o.sample, o.sample, draws};
  // herobook in UTF-8 is given the roster with UTF-8 names.
  check::Scratch sample_dir;
  if (o.utf8 && chinese && !o.sample.empty()) {
    setup.theirs_sample = (sample_dir.path() / "input.dat").string();
    check::write_file(setup.theirs_sample, check::roster_names_to_utf8(check::read_file(o.sample)));
  }
  const check::CheckInfo info{o.name, o.seed, o.utf8 && chinese, o.strict};

  // Ctrl-C or a SIGTERM ends the runs and the check, and the directories
  // go with them.
  struct sigaction act {};
  act.sa_handler = on_stop_signal;
  sigemptyset(&act.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &act, nullptr);

  std::vector<check::SolutionResult> results;
  const std::string in_utf8 = o.utf8 && chinese ? " in UTF-8" : "";
  if (o.each.empty()) {
    std::printf("Checking %s against the suite's %s%s: %s\n", typed.c_str(), o.name.c_str(),
                in_utf8.c_str(), header.c_str());
    std::fflush(stdout);
    results.push_back(check_solution(setup, pairs, o.command, false));
    results.back().solution = results.back().command = typed;
  } else {
    std::printf("Checking the %s in %s against the suite's %s%s: %s\n",
                plural(solutions.size(), "solution", "solutions").c_str(), o.each.c_str(),
                o.name.c_str(), in_utf8.c_str(), header.c_str());
    std::fflush(stdout);
    for (const check::Solution& s : solutions) {
      if (stop_signal != 0) break;
      check::SolutionResult r;
      if (s.problem.empty()) r = check_solution(setup, pairs, s.command, true);
      r.solution = s.name;
      for (const std::string& word : s.command) r.command += (r.command.empty() ? "" : " ") + word;
      r.problem = s.problem;
      if (stop_signal != 0) break;
      std::printf("%-24s %s%s\n", s.name.c_str(), s.problem.empty() ? counts_line(r).c_str() : s.problem.c_str(),
                  r.stopped_early ? " (stopped early)" : "");
      std::fflush(stdout);
      results.push_back(r);
    }
  }
  if (stop_signal != 0) {
    std::printf("interrupted: the check was stopped, and the programs it ran with it\n");
    std::fflush(stdout);
    return 128 + stop_signal;
  }
  write_reports(o, results, info);

  int status = 0;
  if (o.each.empty()) {
    const check::SolutionResult& r = results.front();
    const bool ok = check::meets_exercise(r, o.strict);
    if (r.exercise.failed > 0)
      std::printf("It does not do what the exercise asks in %s.\n",
                  plural(static_cast<std::size_t>(r.exercise.failed), "case", "cases").c_str());
    else if (r.choices.failed > 0)
      std::printf("It does what the exercise asks in every case checked; it differs from the suite's own "
                  "choices in %s%s.\n",
                  plural(static_cast<std::size_t>(r.choices.failed), "case", "cases").c_str(),
                  o.strict ? ", which --strict holds too" : " (--strict holds them too)");
    if (r.exercise.failed + r.choices.failed > 0 && o.random > 0)
      std::printf("The same random sessions again: %s %s --seed %llu%s ...\n", o.as.c_str(), o.name.c_str(),
                  static_cast<unsigned long long>(o.seed), o.utf8 ? " --utf8" : "");
    std::printf("%s\n", counts_line(r).c_str());
    status = ok ? 0 : 1;
  } else {
    std::printf("\n%s", check::table(results, info).c_str());
    for (const check::SolutionResult& r : results)
      if (!check::meets_exercise(r, o.strict)) status = 1;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (errno == EPIPE) return status;  // a closed pipe (| head) ends it quietly
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", o.as.c_str(), std::strerror(errno));
    return status == 0 ? 2 : status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 2;
  try {
    status = check_all(argc, argv);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "suite-check: %s\n", e.what());
    return 2;
  }
  // Stopped by a signal: with everything removed, it ends as that signal
  // would have ended it.
  if (const int sig = stop_signal; sig != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  return status;
}
