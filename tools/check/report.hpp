// A class's solutions checked on the same cases, told as a table on the
// terminal, or as a file: JSON for scripts, JUnit XML for CI systems and
// course autograders, a self-contained HTML page for people.
//
// Text that is not valid UTF-8 never makes a file unreadable: JSON gives
// each such byte as \u00XX (the byte's value, as Latin-1 reads it) and
// control bytes as \u00XX; XML and HTML show each such byte, and each
// control byte that XML 1.0 forbids, as the text \xHH.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "results.hpp"

namespace check {

// Whether a solution does what the exercise asks: it ran and failed none
// of the exercise's cases (which run first, so that a check stopped early
// ran them all or failed one). With `strict`, it also failed none of the
// suite's choices and was not stopped before their end.
bool meets_exercise(const SolutionResult& r, bool strict = false);

// The closing line of a class's report: "3 solutions: 1 meets the
// exercise, 2 do not (1 could not be checked)"; with `strict`, "... meets
// the exercise and the suite's choices ...".
std::string summary(const std::vector<SolutionResult>& results, bool strict = false);

// The exercise's cases that the most solutions failed, the most first (at
// most `most`; of equal counts, the first in the check's order): each with
// how many failed it, of how many solutions were checked, and one line of
// its difference (the first solution's that failed it).
struct MostFailed {
  std::string label;
  int failed = 0, of = 0;
  std::string difference;
};
std::vector<MostFailed> most_failed(const std::vector<SolutionResult>& results, std::size_t most = 5);

// One row per solution, in aligned columns: the exercise's cases passed and
// failed, the suite's choices passed and failed, the cases not checked, and
// the first failing case (of the exercise; else the first failing choice;
// else "-"), or why the solution could not be checked; then the summary
// (strict as `info` says), and the exercise's cases the most solutions
// failed, when any failed.
std::string table(const std::vector<SolutionResult>& results, const CheckInfo& info);

// Every result and every case (label, rule "exercise", "open" or "mends",
// why, verdict "ok", "fail" or "not checked", seconds, input, details).
// The seed is a string, which no reader rounds; "meets_exercise" is
// meets_exercise(r, info.strict).
std::string json(const std::vector<SolutionResult>& results, const CheckInfo& info);

// JUnit XML: a <testsuite> per solution, a <testcase> per case, classed
// NAME.exercise or NAME.choice (NAME the exercise's); a failure's message
// is its first line of details, and a solution that could not be checked
// is one test with an <error>.
std::string junit(const std::vector<SolutionResult>& results, const CheckInfo& info);

// A page with no scripts and nothing fetched: the table, and each
// solution's failing cases with their details.
std::string html(const std::vector<SolutionResult>& results, const CheckInfo& info);

// Whether a report file's name asks for a format: .json, .xml (JUnit) or
// .html (.htm too), in either case. Any other name is a usage error, best
// found before anything is checked.
bool report_format_known(const std::filesystem::path& file);

// Writes the report in the format its name asks for. Returns why it could
// not ("" when it did): the name asks for no format, or the file cannot be
// written.
std::string write_report(const std::filesystem::path& file, const std::vector<SolutionResult>& results,
                         const CheckInfo& info);

}  // namespace check
