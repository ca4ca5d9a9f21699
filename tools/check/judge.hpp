// The judgement of a check: given each case's runs (the suite's program and
// the checked one, run by the host: the command line's processes, or the web
// page's workers), the verdict of the case, its details and the exact text
// the report gives it; the rules that stop a check early; and the report's
// opening and closing lines. Nothing here runs a program, so that the
// command line and the web page judge alike, word for word.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "compare.hpp"
#include "outcome.hpp"
#include "plan.hpp"
#include "results.hpp"

namespace check {

// One run of a case: how it ended, what it left in its directory (each entry
// by its name under the directory, with a file's bytes, "(directory)",
// "-> TARGET" or "(special file)") and the time it took.
struct Run {
  Outcome outcome;
  std::map<std::string, std::string> left;
  double seconds = 0;
};

// The things of a check that stay the same from case to case.
struct JudgeSettings {
  std::string name;                  // the exercise
  std::string as = "suite-check";    // how the report names the checker's command
  bool chinese = false;              // the exercise's text is Chinese (GBK)
  bool readable = false;             // Chinese may be shown as itself (a UTF-8 terminal)
  bool utf8 = false, strict = false;
  double timeout_s = 10, reference_timeout_s = 120;
  int max_failures = 0;              // 0: no limit
  int random = 30;
  std::uint64_t seed = 0;
  std::optional<Draws> draws;
};

// The host's part, for each case: the suite's program runs first, for at
// most reference_timeout_s. When it finished (suite_finished), the checked
// program runs, for at most theirs_limit(settings, the suite's seconds);
// when that one was killed by a signal, it runs once more unbuffered (under
// stdbuf -o0 -e0, PYTHONUNBUFFERED=1) for at most timeout_s, and what it
// printed is `before_crash`.
bool suite_finished(const Outcome& want);
double theirs_limit(const JudgeSettings& s, double want_seconds);

// What the judgement of one case gives.
struct Judged {
  Verdict verdict = Verdict::ok;
  std::vector<std::string> details;
  std::string text;   // the report's lines for the case: the heading of its group before it,
                      // and after the case that stops the check, the "stopped: ..." line
  bool stop = false;  // the check stops after this case (nothing after it is run)
};

// A check of one solution, judged case by case in order.
class Judgement {
 public:
  // `quiet`: no text (a class's check, which prints a line a solution).
  Judgement(JudgeSettings settings, const std::vector<Pair>& pairs, bool quiet);

  // The case to judge next, and whether the check is over (every case
  // judged, or stopped early).
  std::size_t next() const { return next_; }
  bool over() const { return stopped_ || next_ == pairs_->size(); }

  // Judges case next(): `got` is null when the suite's program did not
  // finish (the checked one is then not run).
  Judged judge(const Run& want, const Run* got, const std::string& before_crash = "");

  const SolutionResult& result() const { return result_; }

  // The closing lines of a check of one solution: what it does not do, how
  // to run the same random sessions again, and the counts.
  std::string closing() const;

 private:
  std::vector<std::string> compare(const Run& want, const Run& got, double suite_seconds,
                                   const std::string& before_crash) const;
  std::string encoding_hint(const std::string& ours, const std::string& theirs) const;
  std::string expected(const std::string& bytes) const;
  Shown shown() const;
  bool binary(const std::string& file) const;
  std::string case_text(const Pair& p, const CaseResult& r) const;

  JudgeSettings s_;
  const std::vector<Pair>* pairs_;
  bool quiet_;
  std::size_t exercise_cases_ = 0;
  std::size_t next_ = 0;
  int failed_ = 0, timeouts_in_a_row_ = 0;
  bool stopped_ = false;
  SolutionResult result_;
};

// The report's first line: "Checking COMMAND against the suite's NAME: HEADER";
// for a class, "Checking the N solutions in DIR against ...".
std::string opening_line(const JudgeSettings& s, const std::string& command, const std::string& header);
std::string class_opening_line(const JudgeSettings& s, std::size_t solutions, const std::string& dir,
                               const std::string& header);

// "the exercise: 3 passed, 0 failed; the suite's choices: ...".
std::string counts_line(const SolutionResult& r);

// A class's line for one solution, as its check ends: its name, and its
// counts or why it could not be checked.
std::string solution_line(const SolutionResult& r);

}  // namespace check
