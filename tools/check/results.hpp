// What a check found: each case's result, and the counts of a solution, as
// the report on the terminal, the table of a class and the report files
// (JSON, JUnit XML, HTML) give them.
#pragma once

#include <string>
#include <vector>

#include "cases.hpp"

namespace check {

enum class Verdict { ok, fail, not_checked };

struct CaseResult {
  std::string label;                   // "pair: 12 18", "manual: README line 548", "random: 3"
  Rule rule = Rule::exercise;          // whose rule the case checks
  std::string why;                     // for a choice of the suite's: which (UTF-8)
  Verdict verdict = Verdict::ok;
  std::string input;                   // the input as the report shows it (quoted, UTF-8)
  std::vector<std::string> details;    // the report's lines under a failure, UTF-8
  double seconds = 0;                  // the checked program's time
};

struct Counts {
  int passed = 0, failed = 0;
};

struct SolutionResult {
  std::string solution;      // as the table names it: the file's name, or the typed command
  std::string command;       // the command run, as typed
  std::string problem;       // why it could not be checked at all (did not build, say), or ""
  std::vector<CaseResult> cases;
  Counts exercise, choices;  // counted by rule
  int not_checked = 0;       // cases the suite's own program did not finish
  bool stopped_early = false;
  std::string stopped_why;   // --max-failures reached, or three cases in a row not ended
};

struct CheckInfo {
  std::string name;          // the exercise, as the suite names it
  unsigned long long seed = 0;
  bool utf8 = false, strict = false;
};

}  // namespace check
