// suite-check: runs a program written for one of the suite's exercises and
// the suite's own program for it on the same cases, and tells where the
// first differs from the second: standard output byte for byte, the files
// written, the exit status and silence on standard error. The verdict is
// the exercise's: the cases that hold the suite's own choices are reported
// apart.
//
// It is started by ./run --check and console-suite --check, which tell it
// where the suite's program and its cases are (the options before NAME).
//
// A check is planned first (plan.hpp); its cases are then run here, several
// at a time (--jobs), each in a fresh directory, and judged in their order
// (judge.hpp), which the web page does with the runs of its workers: the
// report is the same whatever ran first.
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "judge.hpp"
#include "options.hpp"
#include "plan.hpp"
#include "process.hpp"
#include "programs.hpp"
#include "report.hpp"
#include "results.hpp"
#include "scratch.hpp"
#include "solutions.hpp"
#include "text.hpp"

namespace fs = std::filesystem;
using check::Options;

namespace {

// More than any of the suite's programs prints for a case: a program that
// prints on and on is stopped there.
const std::size_t max_output = std::size_t{64} << 20;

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

check::Run run_in_scratch(const std::vector<std::string>& argv, const check::Case& c,
                          const std::string& sample, double limit_s, const std::atomic<bool>* cancel,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
  check::Scratch dir;
  check::prepare(c, dir.path(), sample);
  check::Run r;
  const auto start = std::chrono::steady_clock::now();
  r.outcome = check::run(argv, c.input, dir.path(), static_cast<int>(limit_s * 1000), env, max_output, cancel);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.left = left_in(dir.path());
  return r;
}

// One case's runs, as the judgement takes them.
struct CaseRuns {
  check::Run want;
  std::optional<check::Run> got;  // none when the suite's program did not finish
  std::string before_crash;
};

// The things of a check that stay the same from case to case, for the runs.
struct Setup {
  const Options& o;
  check::JudgeSettings judge;
  std::vector<std::string> ours;  // the suite's program
  std::string ours_sample, theirs_sample;
  std::string stdbuf;             // stdbuf's path, or ""
};

// Runs the suite's program on a case, then the checked one, and once more
// unbuffered when it was killed by a signal (what a crashed program printed
// lies in its buffers, which the crash lost).
CaseRuns run_case(const Setup& s, const std::vector<std::string>& theirs, const check::Pair& p,
                  const std::atomic<bool>* cancel) {
  CaseRuns runs;
  runs.want = run_in_scratch(s.ours, p.ours, s.ours_sample, s.o.reference_timeout_s, cancel);
  if (stop_signal != 0 || !check::suite_finished(runs.want.outcome)) return runs;
  runs.got = run_in_scratch(theirs, p.theirs, s.theirs_sample, check::theirs_limit(s.judge, runs.want.seconds),
                            cancel);
  if (stop_signal != 0 || runs.got->outcome.signal == 0) return runs;
  std::vector<std::string> argv = theirs;
  if (!s.stdbuf.empty()) argv.insert(argv.begin(), {s.stdbuf, "-o0", "-e0"});
  runs.before_crash =
      run_in_scratch(argv, p.theirs, s.theirs_sample, s.o.timeout_s, cancel, {{"PYTHONUNBUFFERED", "1"}}).outcome.out;
  return runs;
}

// Bytes as base64, for --record.
std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = unsigned{static_cast<unsigned char>(bytes[i])} << 16 |
                       unsigned{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                       unsigned{static_cast<unsigned char>(bytes[i + 2])};
    for (int k = 18; k >= 0; k -= 6) out += digits[(v >> k) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = unsigned{static_cast<unsigned char>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) v |= unsigned{static_cast<unsigned char>(bytes[i + 1])} << 8;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string run_json(const check::Run& r, const std::string* before_crash) {
  const check::Outcome& o = r.outcome;
  std::string left;
  for (const auto& [name, bytes] : r.left)
    left += (left.empty() ? "" : ", ") + std::string("[\"") + base64(name) + "\", \"" + base64(bytes) + "\"]";
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%.17g", r.seconds);
  std::string json = "{\"status\": " + std::to_string(o.status) + ", \"signal\": " + std::to_string(o.signal) +
                     ", \"timedOut\": " + (o.timed_out ? "true" : "false") +
                     ", \"tooMuch\": " + (o.too_much ? "true" : "false") + ", \"execError\": \"" +
                     base64(o.exec_error) + "\", \"out\": \"" + base64(o.out) + "\", \"err\": \"" + base64(o.err) +
                     "\", \"seconds\": " + seconds + ", \"left\": [" + left + "]";
  if (before_crash != nullptr) json += ", \"beforeCrash\": \"" + base64(*before_crash) + "\"";
  return json + "}";
}

// One solution's check as it goes: its cases' runs as they come in, judged
// in their order.
struct Check {
  Check(check::SolutionResult r, const check::JudgeSettings& s, const std::vector<check::Pair>& pairs, bool quiet)
      : judgement(s, pairs, quiet), done(pairs.size()), named(std::move(r)) {}
  std::vector<std::string> command;
  check::Judgement judgement;
  std::vector<std::optional<CaseRuns>> done;  // filled by the threads that run
  std::atomic<bool> cancel{false};            // its runs are no longer wanted
  bool over = false;
  check::SolutionResult named;                // its name, command and problem
};

// Runs the cases of every check on `jobs` threads, the first check's first,
// and judges each case once those before it are judged: `on_case` gets the
// judgement of each, `on_over` each check once it is over, in the checks'
// order. A check stopped by its judgement starts nothing more, and its runs
// still going are stopped.
void run_checks(const Setup& s, const std::vector<check::Pair>& pairs, std::vector<std::unique_ptr<Check>>& checks,
                int jobs, const std::function<void(Check&, const check::Judged&, const CaseRuns&)>& on_case,
                const std::function<void(Check&)>& on_over) {
  struct Task {
    std::size_t check, index;
  };
  std::vector<Task> tasks;
  for (std::size_t c = 0; c < checks.size(); ++c) {
    if (checks[c]->command.empty()) continue;  // it could not be checked
    for (std::size_t i = 0; i < pairs.size(); ++i) tasks.push_back({c, i});
  }
  std::mutex m;
  std::condition_variable cv;
  std::atomic<std::size_t> next_task{0};
  const auto work = [&] {
    for (;;) {
      const std::size_t t = next_task++;
      if (t >= tasks.size() || stop_signal != 0) return;
      Check& c = *checks[tasks[t].check];
      if (c.cancel) continue;
      CaseRuns runs = run_case(s, c.command, pairs[tasks[t].index], &c.cancel);
      if (stop_signal != 0 || c.cancel) continue;  // dropped, as if never run
      {
        const std::lock_guard<std::mutex> lock(m);
        c.done[tasks[t].index] = std::move(runs);
      }
      cv.notify_one();
    }
  };
  std::vector<std::thread> threads;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), std::max<std::size_t>(tasks.size(), 1));
  for (std::size_t k = 0; k < n; ++k) threads.emplace_back(work);

  std::size_t told = 0;  // the checks whose end has been told
  for (;;) {
    for (auto& c : checks)
      if (c->command.empty() || pairs.empty()) c->over = true;
    // The cases ready to be judged, each check's in order.
    std::vector<std::pair<Check*, CaseRuns>> ready;
    {
      std::unique_lock<std::mutex> lock(m);
      const auto any_ready = [&] {
        for (auto& c : checks)
          if (!c->over && c->done[c->judgement.next()]) return true;
        return false;
      };
      const bool all_over =
          std::all_of(checks.begin(), checks.end(), [](const auto& c) { return c->over; });
      if (!all_over && !any_ready())
        cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return any_ready() || stop_signal != 0; });
      for (auto& c : checks) {
        if (c->over) continue;
        for (std::size_t i = c->judgement.next(); i < pairs.size() && c->done[i]; ++i) {
          ready.emplace_back(c.get(), std::move(*c->done[i]));
          c->done[i].reset();
        }
      }
    }
    if (stop_signal != 0) break;
    for (auto& [c, runs] : ready) {
      if (c->over) continue;  // stopped by a case before it
      const check::Judged j =
          c->judgement.judge(runs.want, runs.got ? &*runs.got : nullptr, runs.before_crash);
      on_case(*c, j, runs);
      if (c->judgement.over()) {
        c->over = true;
        c->cancel = true;
      }
    }
    while (told < checks.size() && checks[told]->over && stop_signal == 0) on_over(*checks[told++]);
    if (told == checks.size() || stop_signal != 0) break;
  }
  for (auto& c : checks) c->cancel = true;
  for (std::thread& t : threads) t.join();
}

// One of the suite's own files: without them there is nothing to check
// against.
std::string suite_file(const Options& o, const std::string& path) {
  try {
    return check::read_file(path);
  } catch (const std::runtime_error& e) {
    check::usage_error(o, std::string(e.what()) + ": the suite's files are not where they belong");
  }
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

void print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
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
  check::PlanSources sources;
  sources.readme = suite_file(o, o.readme);
  sources.readme_name = o.readme;
  sources.list_name = o.lists + "/" + o.name + ".cases";
  sources.list = suite_file(o, sources.list_name);
  const check::Plan plan = check::plan_check({o.name, o.seed, o.random, o.utf8, o.only}, chinese, sources, error);
  if (!error.empty()) check::usage_error(o, error);
  const std::vector<check::Pair>& pairs = plan.pairs;
  const int jobs = o.jobs > 0 ? o.jobs
                              : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                           check::max_parallel_runs);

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
    solutions = check::find_solutions(o.each, builds.path(), check::default_build_limit_ms, jobs);
    if (solutions.empty()) check::usage_error(o, "--each " + o.each + ": no solution in it");
  }
  check::JudgeSettings judge{o.name, o.as, chinese, readable, o.utf8, o.strict, o.timeout_s,
                             o.reference_timeout_s, o.max_failures, o.random, o.seed, plan.draws};
  std::string why;
  Setup setup{o, judge, {o.reference}, o.sample, o.sample, check::resolve_program("stdbuf", why)};
  // herobook in UTF-8 is given the roster with UTF-8 names.
  check::Scratch sample_dir;
  if (o.utf8 && chinese && !o.sample.empty()) {
    setup.theirs_sample = (sample_dir.path() / "input.dat").string();
    check::write_file(setup.theirs_sample, check::theirs_roster(check::read_file(o.sample), o.utf8, chinese));
  }
  const check::CheckInfo info{o.name, o.seed, o.utf8 && chinese, o.strict};

  // Ctrl-C or a SIGTERM ends the runs and the check, and the directories
  // go with them.
  struct sigaction act {};
  act.sa_handler = on_stop_signal;
  sigemptyset(&act.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &act, nullptr);
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before taking all its input

  std::vector<std::unique_ptr<Check>> checks;
  for (const check::Solution& s : solutions) {
    check::SolutionResult named;
    named.solution = o.each.empty() ? typed : s.name;
    if (o.each.empty()) named.command = typed;
    else
      for (const std::string& word : s.command) named.command += (named.command.empty() ? "" : " ") + word;
    named.problem = s.problem;
    checks.push_back(std::make_unique<Check>(named, judge, pairs, !o.each.empty()));
    if (s.problem.empty()) checks.back()->command = s.command;
  }
  std::vector<check::SolutionResult> results;
  std::string record;
  const auto finished = [&](Check& c) {
    check::SolutionResult r = c.judgement.result();
    r.solution = c.named.solution;
    r.command = c.named.command;
    r.problem = c.named.problem;
    if (!o.each.empty()) print(check::solution_line(r));
    results.push_back(r);
  };
  if (o.each.empty()) {
    print(check::opening_line(judge, typed, plan.header));
    run_checks(setup, pairs, checks, jobs,
               [&](Check&, const check::Judged& j, const CaseRuns& runs) {
                 print(j.text);
                 if (!o.record.empty())
                   record += std::string(record.empty() ? "" : ",\n") + "  {\"want\": " + run_json(runs.want, nullptr) +
                             ", \"got\": " + (runs.got ? run_json(*runs.got, &runs.before_crash) : "null") + "}";
               },
               finished);
  } else {
    print(check::class_opening_line(judge, solutions.size(), o.each, plan.header));
    run_checks(setup, pairs, checks, jobs, [](Check&, const check::Judged&, const CaseRuns&) {}, finished);
  }
  if (stop_signal != 0) {
    std::printf("interrupted: the check was stopped, and the programs it ran with it\n");
    std::fflush(stdout);
    return 128 + stop_signal;
  }
  if (!o.record.empty()) check::write_file(o.record, "{\"cases\": [\n" + record + "\n]}\n");
  write_reports(o, results, info);

  int status = 0;
  if (o.each.empty()) {
    const check::SolutionResult& r = results.front();
    std::printf("%s", checks.front()->judgement.closing().c_str());
    status = check::meets_exercise(r, o.strict) ? 0 : 1;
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
