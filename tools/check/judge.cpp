/*
 * Judges a checked program's runs against the suite's own runs of the same cases and words the
 * report. A Judgement is fed one pair of runs at a time, in the order of its list of pairs; judge
 * has compare collect the problem lines, takes an empty list as a pass, updates the counts and
 * decides whether to stop early. The text is returned for the caller to show, and closing sums up
 * from the counts gathered so far. The free functions at the end build the opening and summary
 * lines from settings or a finished result.
 */
#include "judge.hpp"

#include <cstdio>
#include <cstring>

#include "text.hpp"

namespace check {

namespace {

// Cases in a row that did not end in time, after which the check stops.
const int timeouts_to_stop = 3;

// What strsignal says of a signal; in WebAssembly, what Linux's says (its
// C library's names differ), so that a run on the web page is told as one
// on Linux.
const char* signal_description(int sig) {
#ifdef __EMSCRIPTEN__
  // Indexed by signal number less one, so the order matters: signal 11 finds "Segmentation fault"
  // at index 10.
  static const char* const names[] = {
      "Hangup", "Interrupt", "Quit", "Illegal instruction",
      "Trace/breakpoint trap", "Aborted", "Bus error", "Floating point exception",
      "Killed", "User defined signal 1", "Segmentation fault", "User defined signal 2",
      "Broken pipe", "Alarm clock", "Terminated", "Stack fault",
      "Child exited", "Continued", "Stopped (signal)", "Stopped",
      "Stopped (tty input)", "Stopped (tty output)", "Urgent I/O condition", "CPU time limit exceeded",
      "File size limit exceeded", "Virtual timer expired", "Profiling timer expired", "Window changed",
      "I/O possible", "Power failure", "Bad system call"};
  return sig >= 1 && sig <= 31 ? names[sig - 1] : nullptr;
#else
  // May differ between C libraries, and is null on some of them for an unknown number, which
  // signal_name allows for.
  return strsignal(sig);
#endif
}

// Gives, for example, "11 (Segmentation fault)", or the bare number when there is no description.
std::string signal_name(int sig) {
  const char* d = signal_description(sig);
  return std::to_string(sig) + (d != nullptr ? std::string(" (") + d + ")" : std::string());
}

// Three significant digits without trailing zeros: 10.0 gives "10" and 2.3456 gives "2.35".
std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", s);
  return buf;
}

std::string in_utf8(const JudgeSettings& s) { return s.utf8 && s.chinese ? " in UTF-8" : ""; }

}  // namespace

// The exit status plays no part: a suite program that ends with a nonzero status has finished, and
// that status is then what the checked program must match.
bool suite_finished(const Outcome& w) {
  return !(w.timed_out || w.too_much || w.signal != 0 || !w.exec_error.empty());
}

// The checked program may take as long as the suite's did, and more.
double theirs_limit(const JudgeSettings& s, double want_seconds) { return s.timeout_s + want_seconds; }

// Only the address of `pairs` is kept, so the vector must outlive this object and stay unchanged
// while cases are judged.
Judgement::Judgement(JudgeSettings settings, const std::vector<Pair>& pairs, bool quiet)
    : s_(std::move(settings)), pairs_(&pairs), quiet_(quiet) {
  for (const Pair& p : pairs)
    if (p.ours.rule == Rule::exercise) ++exercise_cases_;
}

// Call once for each pair, in order: the runs carry no case number, and next_ alone ties them to a
// pair. `got` may be null, which leaves the case unchecked. `before_crash` is what a killed
// program printed when run again unbuffered.
Judged Judgement::judge(const Run& want, const Run* got, const std::string& before_crash) {
  Judged j;
  // Returns before next_ advances, so a call after the end changes no count.
  if (over()) return j;
  const std::size_t i = next_++;
  const Pair& p = (*pairs_)[i];
  // The two headings are placed by index, which holds only if the exercise's cases come first in
  // the list. With 5 of them the second heading precedes index 5; with none it precedes the first
  // case, and with nothing else it does not appear.
  if (!quiet_ && i == 0 && exercise_cases_ > 0)
    j.text += "The exercise's cases (" + std::to_string(exercise_cases_) + "):\n";
  if (!quiet_ && i == exercise_cases_)
    j.text += "The suite's own choices (" + std::to_string(pairs_->size() - exercise_cases_) +
              "): where the exercise leaves the behaviour open, or where\n"
              "the suite mends a fault of the classic version; a solution may differ here:\n";
  CaseResult r;
  r.label = p.label;
  r.rule = p.ours.rule;
  r.why = p.ours.why;
  r.input = quoted(p.theirs.input, shown().charset, true);
  bool timed_out = false;
  const Outcome& w = want.outcome;
  // Without a finished run of the suite's program there is nothing to hold the checked one to, so
  // the case counts neither as passed nor as failed.
  if (!suite_finished(w) || got == nullptr) {
    r.verdict = Verdict::not_checked;
    r.details = {"not checked: the suite's own program did not finish this case (" +
                 (w.timed_out ? "not within " + seconds(s_.reference_timeout_s) + " s"
                  : w.exec_error.empty() ? "it was stopped" : w.exec_error) +
                 "); a busy machine?"};
  } else {
    r.seconds = got->seconds;
    timed_out = got->outcome.timed_out;
    r.details = compare(want, *got, want.seconds, before_crash);
    // The verdict rests on the list being empty, so compare must return only real differences; the
    // explanation below is added after the verdict is set.
    r.verdict = r.details.empty() ? Verdict::ok : Verdict::fail;
    if (r.verdict == Verdict::fail && p.ours.rule != Rule::exercise)
      r.details.push_back(std::string("the suite's own choice") +
                          (p.ours.rule == Rule::mends ? ", mending the classic version: "
                                                      : ", where the exercise leaves it open: ") +
                          p.ours.why + " (a solution that does what the exercise asks may differ here)");
  }
  j.text += case_text(p, r);
  j.verdict = r.verdict;
  j.details = r.details;
  result_.cases.push_back(r);
  // Failures are tallied separately for the exercise and the suite's choices, but failed_ counts
  // both, and it is what the failure limit is held against.
  Counts& counts = r.rule == Rule::exercise ? result_.exercise : result_.choices;
  if (r.verdict == Verdict::ok) ++counts.passed;
  else if (r.verdict == Verdict::fail) ++counts.failed, ++failed_;
  else ++result_.not_checked;
  // Any case that did not time out starts the count again, an unchecked one included, since
  // timed_out is then still false.
  timeouts_in_a_row_ = timed_out ? timeouts_in_a_row_ + 1 : 0;
  const std::size_t left = pairs_->size() - i - 1;
  // Leaves before the stopping tests: when the limit is reached on the last case nothing was
  // skipped, so the result is not marked as stopped early.
  if (left == 0) return j;
  if (timeouts_in_a_row_ == timeouts_to_stop) {
    result_.stopped_early = true;
    result_.stopped_why = "the program did not end in time in " + std::to_string(timeouts_to_stop) +
                          " cases in a row (waiting for input that never comes, or in a loop?); " +
                          plural(left, "case", "cases") + " not run";
  } else if (s_.max_failures > 0 && failed_ == s_.max_failures) {
    // A max_failures of 0 means no limit. Testing for equality is enough because failed_ grows by
    // at most one a call.
    result_.stopped_early = true;
    result_.stopped_why = plural(static_cast<std::size_t>(failed_), "failed case", "failed cases") +
                          ", as --max-failures " + std::to_string(s_.max_failures) + " asks; " +
                          plural(left, "case", "cases") + " not run";
  }
  if (result_.stopped_early) {
    // The caller learns of the stop through j.stop, while stopped_ keeps it for later calls.
    stopped_ = j.stop = true;
    if (!quiet_) j.text += "stopped: " + result_.stopped_why + "\n";
  }
  return j;
}

// A failure in the exercise's cases takes precedence over one in the suite's choices, so at most
// one of the two sentences appears; with no failures only the counts are given.
std::string Judgement::closing() const {
  const SolutionResult& r = result_;
  std::string text;
  if (r.exercise.failed > 0)
    text += "It does not do what the exercise asks in " +
            plural(static_cast<std::size_t>(r.exercise.failed), "case", "cases") + ".\n";
  else if (r.choices.failed > 0)
    text += "It does what the exercise asks in every case checked; it differs from the suite's own "
            "choices in " +
            plural(static_cast<std::size_t>(r.choices.failed), "case", "cases") +
            (s_.strict ? ", which --strict holds too" : " (--strict holds them too)") + ".\n";
  // The seed is worth telling only when something failed and random sessions were asked for;
  // --utf8 is repeated so that the new run compares in the same character set.
  if (r.exercise.failed + r.choices.failed > 0 && s_.random > 0)
    text += "The same random sessions again: " + s_.as + " " + s_.name + " --seed " +
            std::to_string(static_cast<unsigned long long>(s_.seed)) + (s_.utf8 ? " --utf8" : "") + " ...\n";
  text += counts_line(r) + "\n";
  return text;
}

// The suite's bytes as the checked program should give them.
std::string Judgement::expected(const std::string& bytes) const {
  return s_.utf8 && s_.chinese ? gbk_to_utf8(bytes) : bytes;
}

// GBK applies only to a Chinese program checked without --utf8; other text is shown as UTF-8.
Shown Judgement::shown() const {
  return {s_.chinese && !s_.utf8 ? Charset::gbk : Charset::utf8, s_.readable};
}

// Picks out the files that hold hero records. The size test asks for at least one character before
// ".dat".
bool Judgement::binary(const std::string& file) const {
  return s_.name == "herobook" && file.size() > 4 && file.compare(file.size() - 4, 4, ".dat") == 0;
}

// Each difference adds lines to one list, so a single case can report output, status and files
// together. A program that could not start, ran out of time or printed too much is told as that
// alone, since its partial output and files would only add noise. One killed by a signal is still
// compared in full, except for its status.
std::vector<std::string> Judgement::compare(const Run& want, const Run& got, double suite_seconds,
                                            const std::string& before_crash) const {
  const Outcome& g = got.outcome;
  if (!g.exec_error.empty()) return {g.exec_error};
  if (g.timed_out)
    return {"did not end within " + seconds(s_.timeout_s) + " s" +
                (suite_seconds >= 0.1 ? " and the " + seconds(suite_seconds) + " s the suite's own program took"
                                      : "") +
                " (--timeout S allows more)",
            "  it printed: " + quoted(g.out, shown().charset, s_.readable)};
  if (g.too_much) return {"printed more than 64 MiB, and was stopped"};
  std::vector<std::string> problems;
  if (g.signal != 0) {
    problems.push_back("was killed by signal " + signal_name(g.signal));
    problems.push_back("  before it, it printed: " + quoted(before_crash, shown().charset, s_.readable) +
                       " (run again unbuffered)");
  }
  std::string want_out = expected(want.outcome.out);
  if (s_.utf8 && s_.name == "herobook") {
    // Its names stand in fields whose widths count bytes.
    const auto roster = want.left.find("input.dat");
    // The roster is taken from the entries the suite's run left, and is empty if there is no
    // input.dat among them.
    want_out = herobook_output_to_utf8(want.outcome.out, roster == want.left.end() ? "" : roster->second);
  }
  // What a killed program printed is what it printed run unbuffered, where
  // that shows more than its buffers let out before the kill.
  const std::string& out = g.signal != 0 && before_crash.size() > g.out.size() ? before_crash : g.out;
  // Programs that draw random numbers cannot match byte for byte, so s_.draws, when set, selects
  // the check by layout, range and order instead.
  std::vector<std::string> diff = s_.draws ? sorted_run_problems(*s_.draws, want_out, out, shown())
                                           : first_difference(want_out, out, shown());
  problems.insert(problems.end(), diff.begin(), diff.end());
  if (!diff.empty()) {
    // The hint gets the suite's raw GBK bytes, not want_out, because it does its own conversion to
    // recognise a mix-up of character sets.
    const std::string hint = encoding_hint(want.outcome.out, out);
    if (!hint.empty()) problems.push_back(hint);
  }
  // A killed program has no exit status of its own to compare; the signal has been told already.
  if (g.signal == 0 && g.status != want.outcome.status)
    problems.push_back("exited with status " + std::to_string(g.status) + ", expected " +
                       std::to_string(want.outcome.status));
  // Any output on standard error is a problem, whatever the suite's program wrote there.
  if (!g.err.empty())
    problems.push_back("wrote to standard error: " + quoted(g.err, Charset::utf8, s_.readable));
  // The entries left, by the name the checked program gives them.
  std::map<std::string, std::string> wanted;
  // Names are converted like the text, so that with --utf8 a Chinese file name is looked up in the
  // form the checked program should give it.
  for (const auto& [name, bytes] : want.left) wanted[expected(name)] = bytes;
  for (const auto& [name, bytes] : wanted) {
    const auto found = got.left.find(name);
    const std::string shown_name = quoted(name, Charset::utf8, s_.readable);
    if (found == got.left.end()) {
      problems.push_back("left no " + shown_name + (bytes == "(directory)" ? " directory" : "") +
                         " (the suite's program leaves one)");
      continue;
    }
    // In place of contents, "(directory)" stands for a directory and a leading "-> " for a link.
    // rfind with position 0 tests only the start of the string. Records are compared only if
    // neither side is one of these.
    const bool files = bytes != "(directory)" && bytes.rfind("-> ", 0) != 0 &&
                       found->second != "(directory)" && found->second.rfind("-> ", 0) != 0;
    // Record files need roster_names_to_utf8 rather than expected: converting the whole file as
    // text would lengthen the names, shift the integers after them and break the 32-byte records.
    const std::vector<std::string> d =
        binary(name) && files
            ? record_difference(s_.utf8 ? roster_names_to_utf8(bytes) : bytes, found->second, shown(), name)
            : file_difference(name, expected(bytes), found->second, shown(), false);
    for (const std::string& line : d) problems.push_back(line);
  }
  // The loop above finds missing and differing entries; this one finds those with no counterpart
  // among the suite's.
  for (const auto& [name, bytes] : got.left) {
    if (wanted.find(name) == wanted.end())
      problems.push_back("left " + quoted(name, Charset::utf8, s_.readable) + ", which the suite's program does not");
  }
  return problems;
}

// When the checked program's text is the suite's in the other character
// set, says so.
std::string Judgement::encoding_hint(const std::string& ours, const std::string& theirs) const {
  // The hints speak of Chinese text only, so other programs get none.
  if (!s_.chinese) return "";
  if (!s_.utf8) {
    // Exact equality after conversion is tried first, because it proves that the character set is
    // the only difference; the looser test below only shows that the program prints UTF-8.
    if (gbk_to_utf8(ours) == theirs)
      return "note: this is the expected output in UTF-8, but the suite's Chinese is GBK; "
             "check a UTF-8 program with --utf8";
    if (is_utf8_beyond_ascii(theirs))
      return "note: the program's Chinese is UTF-8, the suite's is GBK; check a UTF-8 "
             "program with --utf8";
  } else if (ours == theirs && ours != gbk_to_utf8(ours)) {
    // The second condition keeps out text that conversion leaves unchanged, such as pure ASCII,
    // where the two character sets cannot be told apart.
    return "note: this is the suite's GBK output unchanged; without --utf8 it passes";
  }
  return "";
}

std::string Judgement::case_text(const Pair& p, const CaseResult& r) const {
  // Only the text is dropped: judge still returns the verdict and details and counts the case.
  if (quiet_) return "";
  const bool ok = r.verdict == Verdict::ok;
  char mark[16];
  // The mark is padded to four characters and two blanks, so labels line up and the six-blank
  // indent of the lines below falls under them.
  std::snprintf(mark, sizeof mark, "%-4s  ", ok ? "ok" : r.verdict == Verdict::fail ? "FAIL" : "--");
  std::string text = mark + p.label + "\n";
  if (!ok) {
    text += "      input: " + quoted(p.theirs.input, shown().charset, s_.readable) + "\n";
    // What the directory held before the run.
    std::string beside;
    // Puts ", " between entries but not before the first, whichever of the groups below supplies
    // it.
    const auto add = [&](const std::string& what) { beside += (beside.empty() ? "" : ", ") + what; };
    for (const auto& [name, bytes] : p.theirs.files)
      add(name + " (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)"));
    if (p.theirs.sample_roster) add("input.dat (the sample roster)");
    for (const std::string& name : p.theirs.dirs) add(name + " (a directory)");
    for (const auto& [name, target] : p.theirs.links) add(name + " (a link to " + target + ")");
    if (!beside.empty()) text += "      beside it: " + beside + "\n";
    for (const std::string& line : r.details) text += "      " + line + "\n";
  }
  return text;
}

std::string opening_line(const JudgeSettings& s, const std::string& command, const std::string& header) {
  return "Checking " + command + " against the suite's " + s.name + in_utf8(s) + ": " + header + "\n";
}

std::string class_opening_line(const JudgeSettings& s, std::size_t solutions, const std::string& dir,
                               const std::string& header) {
  // Unlike opening_line it names a directory and a number of solutions, with the singular for one.
  return "Checking the " + plural(solutions, "solution", "solutions") + " in " + dir + " against the suite's " +
         s.name + in_utf8(s) + ": " + header + "\n";
}

std::string counts_line(const SolutionResult& r) {
  std::string line = "the exercise: " + std::to_string(r.exercise.passed) + " passed, " +
                     std::to_string(r.exercise.failed) + " failed; the suite's choices: " +
                     std::to_string(r.choices.passed) + " passed, " + std::to_string(r.choices.failed) +
                     " failed";
  // Unchecked cases are mentioned only when there are some, so that they are not mistaken for
  // passes or failures.
  if (r.not_checked > 0) line += "; " + std::to_string(r.not_checked) + " not checked";
  return line;
}

std::string solution_line(const SolutionResult& r) {
  char name[64];
  std::snprintf(name, sizeof name, "%-24s ", r.solution.c_str());
  // A name of 24 characters or more is taken from the string itself, as the 64-byte buffer could
  // cut it short. Shorter ones are padded to 24 and a blank, so the counts start in one column: a
  // 5-character name is followed by 20 blanks.
  std::string line = r.solution.size() >= 24 ? r.solution + " " : std::string(name);
  // A problem with the solution as a whole takes the place of the counts.
  line += r.problem.empty() ? counts_line(r) : r.problem;
  if (r.stopped_early) line += " (stopped early)";
  return line + "\n";
}

}  // namespace check
