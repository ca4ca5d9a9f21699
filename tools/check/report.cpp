/*
 * Turns the results of a class's solutions into a terminal table or a JSON, JUnit XML or HTML
 * document, each built whole as one string. table(), json() and html() take verdicts and tallies
 * from meets_exercise(), summary() and most_failed(), so that the three agree; junit() counts its
 * own totals from the cases. Results hold raw text, and each renderer escapes it on the way out:
 * one_line() for the terminal, json_string() for JSON, xml_escape() for XML and HTML.
 * write_report() picks the renderer by the file's ending and hands its string to write_file().
 */
#include "report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "scratch.hpp"
#include "text.hpp"

namespace check {

namespace {

// Three decimals, with a negative, infinite or not-a-number time given as 0.000, so that the JSON
// number and the XML attribute stay parsable: "nan" is no JSON number.
std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", std::isfinite(s) && s > 0 ? s : 0.0);
  return buf;
}

std::string plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* rule_name(Rule r) { return r == Rule::exercise ? "exercise" : rule_word(r); }

const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::ok: return "ok";
    case Verdict::fail: return "fail";
    case Verdict::not_checked: break;
  }
  return "not checked";
}

// Text on one line of the terminal: line breaks and other control bytes
// shown as escapes.
std::string one_line(const std::string& s) {
  std::string out;
  for (const char ch : s) {
    // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xe4 would be negative,
    // fall below 0x20 and be escaped as a control byte.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7f) out += hex_byte(c, "\\x");
    else out += ch;
  }
  return out;
}

// The first failing case of the exercise, else the first failing choice
// of the suite's, else "-"; and why the check stopped early.
std::string first_failure(const SolutionResult& r) {
  std::string text = "-";
  for (const CaseResult& c : r.cases) {
    if (c.verdict == Verdict::fail && c.rule == Rule::exercise) {
      text = c.label;
      break;
    }
  }
  // "-" still standing means that no case of the exercise failed; only then is a failed choice of
  // the suite's named.
  if (text == "-") {
    for (const CaseResult& c : r.cases) {
      if (c.verdict == Verdict::fail) {
        text = c.label + " (the suite's choice)";
        break;
      }
    }
  }
  if (r.stopped_early) text = (text == "-" ? "" : text + "; ") + "stopped early: " + r.stopped_why;
  return text;
}

// --- JSON ---

const char* json_bool(bool b) { return b ? "true" : "false"; }

std::string json_counts(const Counts& c) {
  return "{\"passed\": " + std::to_string(c.passed) + ", \"failed\": " + std::to_string(c.failed) + "}";
}

// Label, why, input and details can hold any text and go through json_string(); the rule and
// verdict words are put between quotes as they are, so a new word must hold no quote or backslash.
std::string json_case(const CaseResult& c) {
  std::string details;
  for (const std::string& line : c.details) details += (details.empty() ? "" : ", ") + json_string(line);
  return "{\"label\": " + json_string(c.label) + ", \"rule\": \"" + rule_name(c.rule) +
         "\", \"why\": " + json_string(c.why) + ", \"verdict\": \"" + verdict_name(c.verdict) +
         "\", \"seconds\": " + seconds_text(c.seconds) + ", \"input\": " + json_string(c.input) +
         ", \"details\": [" + details + "]}";
}

// --- XML and HTML ---

// Text as XML 1.0 and HTML take it: the markup characters as entities; in
// an attribute, tab and line breaks as character references, which keep
// them. A byte that is not UTF-8, a control byte XML forbids, U+FFFE and
// U+FFFF: the text \xHH of each byte.
std::string xml_escape(const std::string& s, bool attribute) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(s, i);
      // U+FFFE is EF BF BE and U+FFFF is EF BF BF: well-formed UTF-8, but no characters of XML
      // 1.0. The test of n comes first and keeps the reads of the next two bytes inside the
      // string.
      const bool nonchar = n == 3 && c == 0xef && s[i + 1] == '\xbf' && (s[i + 2] == '\xbe' || s[i + 2] == '\xbf');
      if (n == 0 || nonchar) {
        // An invalid byte is escaped alone and the scan resumes at the next one: the bytes FF 41
        // give \xff and then A. A noncharacter is escaped and passed over whole, all 3 bytes.
        for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k)
          out += hex_byte(static_cast<unsigned char>(s[i + k]), "\\x");
        i += n == 0 ? 1 : n;
      } else {
        out.append(s, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += attribute ? "&#9;" : "\t"; break;
      case '\n': out += attribute ? "&#10;" : "\n"; break;
      case '\r': out += "&#13;"; break;  // kept, where a parser would make it \n
      default:
        // 0x7f passes unchanged, unlike in one_line(): XML 1.0 allows it.
        if (c < 0x20) out += hex_byte(c, "\\x");
        else out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

std::string attr(const std::string& s) { return xml_escape(s, true); }
std::string text(const std::string& s) { return xml_escape(s, false); }

// What a failing case shows under it: whose rule it breaks, the input and
// the report's lines.
std::string failure_body(const CaseResult& c) {
  std::string body;
  if (c.rule != Rule::exercise) body += "the suite's choice: " + c.why + "\n";
  if (!c.input.empty()) body += "input: " + c.input + "\n";
  for (const std::string& line : c.details) body += line + "\n";
  return body;
}

std::string options_given(const CheckInfo& info) {
  return "--seed " + std::to_string(info.seed) + (info.utf8 ? " --utf8" : "") + (info.strict ? " --strict" : "");
}

// The class names here (n, meets, fails, unchecked, fail) are those html() writes; a change on one
// side needs the other. The text goes into the style element unescaped.
const char* const html_style = R"(
body { font-family: system-ui, sans-serif; margin: 1.5rem; line-height: 1.4; color: #1b1b1b; background: #fff; }
table { border-collapse: collapse; margin: 1rem 0; }
caption { text-align: left; font-weight: bold; padding: 0.3rem 0; }
th, td { border: 1px solid #bbb; padding: 0.25rem 0.6rem; text-align: left; vertical-align: top; }
thead th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.meets th { border-left: 0.4rem solid #2b7a2b; }
tr.fails th { border-left: 0.4rem solid #b3261e; }
tr.unchecked th { border-left: 0.4rem solid #777; }
section { margin-top: 1.5rem; }
details { margin: 0.3rem 0; border: 1px solid #ddd; padding: 0.3rem 0.6rem; }
summary { cursor: pointer; }
.fail { color: #b3261e; font-weight: bold; }
pre { white-space: pre-wrap; overflow-wrap: anywhere; background: #f4f4f4; padding: 0.5rem; margin: 0.3rem 0; }
code { overflow-wrap: anywhere; }
)";

enum class Format { none, json, junit, html };

// Lowers A to Z by hand, free of any locale, so that "class.XML" asks for JUnit. Only the last
// ending counts, and a bare ".json" has none: extension() takes it for a name, and the result is
// Format::none.
Format format_of(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  for (char& c : ending) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ending == ".json") return Format::json;
  if (ending == ".xml") return Format::junit;
  if (ending == ".html" || ending == ".htm") return Format::html;
  return Format::none;
}

// The headings of both table() and html(). Both fill their rows by position, so a column added or
// moved here needs the same change in each row built there; html() also needs each label to start
// with a small ASCII letter.
const char* const columns[] = {"solution",       "exercise passed", "exercise failed", "choices passed",
                               "choices failed", "not checked",     "first failing case"};

}  // namespace

// `problem` has its own test because a solution that could not be checked may have no failures
// counted, and would pass on the counts alone. Cases not checked do not count against a solution,
// even under `strict`.
bool meets_exercise(const SolutionResult& r, bool strict) {
  // The exercise's cases run first, and a stop among them follows a
  // failure: a check stopped early has run all of them or failed one.
  return r.problem.empty() && r.exercise.failed == 0 && (!strict || (r.choices.failed == 0 && !r.stopped_early));
}

std::string summary(const std::vector<SolutionResult>& results, bool strict) {
  int meet = 0, unchecked = 0;
  for (const SolutionResult& r : results) {
    if (meets_exercise(r, strict)) ++meet;
    if (!r.problem.empty()) ++unchecked;
  }
  const int n = static_cast<int>(results.size());
  if (n == 0) return "no solutions to check";
  // Solutions with a problem are among these, as meets_exercise() refuses them: of 5 with 2
  // meeting and 1 unchecked, the line says 3 do not, with that 1 told again in brackets.
  const int not_meet = n - meet;
  std::string line = plural(n, "solution", "solutions") + ": " + std::to_string(meet) +
                     (meet == 1 ? " meets" : " meet") + " the exercise" +
                     (strict ? " and the suite's choices, " : ", ") + std::to_string(not_meet) +
                     (not_meet == 1 ? " does not" : " do not");
  if (unchecked > 0) line += " (" + std::to_string(unchecked) + " could not be checked)";
  return line;
}

// Tallies by label: equal labels in different solutions are taken as the same case, so `failed` is
// a count of solutions as long as a label occurs once in each. Solutions with a problem count
// neither as failing nor in `of`.
std::vector<MostFailed> most_failed(const std::vector<SolutionResult>& results, std::size_t most) {
  std::vector<MostFailed> found;
  int checked = 0;
  for (const SolutionResult& r : results) {
    if (!r.problem.empty()) continue;
    ++checked;
    for (const CaseResult& c : r.cases) {
      if (c.rule != Rule::exercise || c.verdict != Verdict::fail) continue;
      auto at = std::find_if(found.begin(), found.end(), [&](const MostFailed& m) { return m.label == c.label; });
      if (at == found.end()) {
        // The entry starts at 0 and is counted below like the rest; its difference stays that of
        // this first failure. push_back() may move the vector's elements, so `at` is taken anew.
        found.push_back({c.label, 0, 0, c.details.empty() ? "failed" : one_line(c.details.front())});
        at = found.end() - 1;
      }
      ++at->failed;
    }
  }
  // `checked` is final only now: an entry found in the first solution must still be given the
  // count of all.
  for (MostFailed& m : found) m.of = checked;
  // Stable, so that equal counts keep the order in which they were first found. With counts 1, 3,
  // 1 for cases A, B, C and a `most` of 2, the result is B, A.
  std::stable_sort(found.begin(), found.end(), [](const MostFailed& a, const MostFailed& b) { return a.failed > b.failed; });
  if (found.size() > most) found.resize(most);
  return found;
}

namespace {

// The text of the table's closing lines on the cases most failed.
std::string most_failed_text(const std::vector<SolutionResult>& results) {
  const std::vector<MostFailed> found = most_failed(results);
  if (found.empty()) return "";
  std::string out = "\nThe exercise's cases the most solutions failed:\n";
  for (const MostFailed& m : found)
    out += "  " + std::to_string(m.failed) + " of " + std::to_string(m.of) + "  " + one_line(m.label) + ": " +
           m.difference + "\n";
  return out;
}

}  // namespace

// Works in two passes: the rows, heading included, are gathered first, since a column's width is
// known only once its longest cell is; then they are padded and joined. Cells go through
// one_line(), as a line break in a name or label would split the row.
std::string table(const std::vector<SolutionResult>& results, const CheckInfo& info) {
  constexpr std::size_t ncols = std::size(columns);
  std::vector<std::vector<std::string>> rows;
  rows.emplace_back(std::begin(columns), std::end(columns));
  for (const SolutionResult& r : results) {
    if (!r.problem.empty()) {
      rows.push_back({one_line(r.solution), "-", "-", "-", "-", "-", "cannot be checked: " + one_line(r.problem)});
      continue;
    }
    rows.push_back({one_line(r.solution), std::to_string(r.exercise.passed), std::to_string(r.exercise.failed),
                    std::to_string(r.choices.passed), std::to_string(r.choices.failed),
                    std::to_string(r.not_checked), one_line(first_failure(r))});
  }
  std::size_t width[ncols] = {};
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < ncols; ++k) width[k] = std::max(width[k], row[k].size());
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t k = 0; k < ncols; ++k) {
      // Cannot wrap below zero, as width[k] is the largest size in column k. A count of "7" under
      // the 15 characters of "exercise passed" gets 14 blanks in front.
      const std::string pad(width[k] - row[k].size(), ' ');
      if (k > 0) line += "  ";
      // The solution to the left, the counts to the right, the last as it is.
      if (k == 0) line += row[k] + pad;
      else if (k + 1 < ncols) line += pad + row[k];
      else line += row[k];
    }
    out += line + "\n";
  }
  return out + summary(results, info.strict) + "\n" + most_failed_text(results);
}

// Each list element puts the separator before itself, so that no comma follows the last one, and
// an empty list closes at once as []. Every string that can hold outside text goes through
// json_string().
std::string json(const std::vector<SolutionResult>& results, const CheckInfo& info) {
  std::string out = "{\n";
  out += "  \"exercise\": " + json_string(info.name) + ",\n";
  out += "  \"seed\": \"" + std::to_string(info.seed) + "\",\n";
  out += "  \"utf8\": " + std::string(json_bool(info.utf8)) + ",\n";
  out += "  \"strict\": " + std::string(json_bool(info.strict)) + ",\n";
  out += "  \"summary\": " + json_string(summary(results, info.strict)) + ",\n";
  out += "  \"most_failed\": [";
  const std::vector<MostFailed> hardest = most_failed(results);
  for (std::size_t i = 0; i < hardest.size(); ++i) {
    out += (i == 0 ? "\n    {" : ",\n    {") + std::string("\"case\": ") + json_string(hardest[i].label) +
           ", \"failed\": " + std::to_string(hardest[i].failed) + ", \"of\": " + std::to_string(hardest[i].of) +
           ", \"difference\": " + json_string(hardest[i].difference) + "}";
  }
  out += hardest.empty() ? "],\n" : "\n  ],\n";
  out += "  \"solutions\": [";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SolutionResult& r = results[i];
    out += i == 0 ? "\n" : ",\n";
    out += "    {\n";
    out += "      \"solution\": " + json_string(r.solution) + ",\n";
    out += "      \"command\": " + json_string(r.command) + ",\n";
    out += "      \"problem\": " + json_string(r.problem) + ",\n";
    out += "      \"meets_exercise\": " + std::string(json_bool(meets_exercise(r, info.strict))) + ",\n";
    out += "      \"exercise\": " + json_counts(r.exercise) + ",\n";
    out += "      \"choices\": " + json_counts(r.choices) + ",\n";
    out += "      \"not_checked\": " + std::to_string(r.not_checked) + ",\n";
    out += "      \"stopped_early\": " + std::string(json_bool(r.stopped_early)) + ",\n";
    out += "      \"stopped_why\": " + json_string(r.stopped_why) + ",\n";
    out += "      \"cases\": [";
    for (std::size_t k = 0; k < r.cases.size(); ++k)
      out += (k == 0 ? "\n        " : ",\n        ") + json_case(r.cases[k]);
    out += r.cases.empty() ? "]\n" : "\n      ]\n";
    out += "    }";
  }
  out += results.empty() ? "]\n" : "\n  ]\n";
  return out + "}\n";
}

// Builds from the inside out, since the opening tag of each suite, and of the whole, carries
// counts known only after its contents: cases go into `cases`, suites into `suites`, and the root
// is written last.
std::string junit(const std::vector<SolutionResult>& results, const CheckInfo& info) {
  std::string suites;
  int all_tests = 0, all_failures = 0, all_errors = 0, all_skipped = 0;
  double all_time = 0;
  for (const SolutionResult& r : results) {
    int tests = 0, failures = 0, errors = 0, skipped = 0;
    double time = 0;
    std::string cases;
    if (!r.problem.empty()) {
      // Counted as one test, in error, so that a solution with no results still shows as not
      // passing instead of as an empty suite.
      tests = errors = 1;
      cases += "    <testcase classname=\"" + attr(info.name) + ".exercise\" name=\"can be checked\" time=\"0.000\">\n"
               "      <error message=\"" + attr(r.problem) + "\"/>\n"
               "    </testcase>\n";
    } else {
      for (const CaseResult& c : r.cases) {
        ++tests;
        // Clamped as in seconds_text(): otherwise one not-a-number time would spoil the sum, and
        // the suite and the whole would both show 0.000.
        time += std::isfinite(c.seconds) && c.seconds > 0 ? c.seconds : 0;
        cases += "    <testcase classname=\"" + attr(info.name) +
                 (c.rule == Rule::exercise ? ".exercise" : ".choice") + "\" name=\"" + attr(c.label) +
                 "\" time=\"" + seconds_text(c.seconds) + "\"";
        if (c.verdict == Verdict::ok) {
          cases += "/>\n";
          continue;
        }
        cases += ">\n";
        if (c.verdict == Verdict::fail) {
          ++failures;
          cases += "      <failure message=\"" + attr(c.details.empty() ? "failed" : c.details.front()) + "\">" +
                   text(failure_body(c)) + "</failure>\n";
        } else {
          ++skipped;
          cases += "      <skipped message=\"" + attr(c.details.empty() ? "not checked" : c.details.front()) + "\"/>\n";
        }
        cases += "    </testcase>\n";
      }
    }
    suites += "  <testsuite name=\"" + attr(r.solution) + "\" tests=\"" + std::to_string(tests) +
              "\" failures=\"" + std::to_string(failures) + "\" errors=\"" + std::to_string(errors) +
              "\" skipped=\"" + std::to_string(skipped) + "\" time=\"" + seconds_text(time) + "\">\n";
    // The usual JUnit schema sets this order within a suite: properties, test cases, then
    // system-out.
    suites += "    <properties>\n"
              "      <property name=\"command\" value=\"" + attr(r.command) + "\"/>\n"
              "      <property name=\"seed\" value=\"" + std::to_string(info.seed) + "\"/>\n"
              "    </properties>\n";
    suites += cases;
    if (r.stopped_early) suites += "    <system-out>" + text("stopped early: " + r.stopped_why) + "</system-out>\n";
    suites += "  </testsuite>\n";
    all_tests += tests;
    all_failures += failures;
    all_errors += errors;
    all_skipped += skipped;
    all_time += time;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<testsuites name=\"" + attr(info.name) + "\" tests=\"" + std::to_string(all_tests) +
         "\" failures=\"" + std::to_string(all_failures) + "\" errors=\"" + std::to_string(all_errors) +
         "\" skipped=\"" + std::to_string(all_skipped) + "\" time=\"" + seconds_text(all_time) + "\">\n" +
         suites + "</testsuites>\n";
}

// Each solution gives a table row and, when there is more to tell, a section; both are gathered in
// one pass and the page is put together at the end. Text from the results goes through text(),
// which is enough because the attribute values are fixed words and ids made here.
std::string html(const std::vector<SolutionResult>& results, const CheckInfo& info) {
  std::string rows, sections;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SolutionResult& r = results[i];
    // Numbered by position, from 1, as names may repeat or hold characters that do not suit an id.
    const std::string id = "solution-" + std::to_string(i + 1);
    bool failed = false;
    for (const CaseResult& c : r.cases) failed = failed || c.verdict == Verdict::fail;
    // This one flag decides both the link in the table and whether the section is written, so that
    // no link leads nowhere. A failed choice sets it even when, without `strict`, the row is
    // classed "meets".
    const bool section = !r.problem.empty() || failed || r.stopped_early || r.not_checked > 0;
    const std::string name = section ? "<a href=\"#" + id + "\">" + text(r.solution) + "</a>" : text(r.solution);
    // The problem is tested first: meets_exercise() is false for such a solution too, which would
    // then be classed "fails".
    const char* kind = !r.problem.empty() ? "unchecked" : meets_exercise(r, info.strict) ? "meets" : "fails";
    rows += "<tr class=\"" + std::string(kind) + "\"><th scope=\"row\">" + name + "</th>";
    if (!r.problem.empty()) {
      // One dash for each of the five counts the other branch writes, so that the reason lands in
      // the last column.
      for (int k = 0; k < 5; ++k) rows += "<td class=\"n\">-</td>";
      rows += "<td>cannot be checked: " + text(r.problem) + "</td></tr>\n";
    } else {
      for (const int n : {r.exercise.passed, r.exercise.failed, r.choices.passed, r.choices.failed, r.not_checked})
        rows += "<td class=\"n\">" + std::to_string(n) + "</td>";
      rows += "<td>" + text(first_failure(r)) + "</td></tr>\n";
    }
    if (!section) continue;
    sections += "<section id=\"" + id + "\">\n<h2>" + text(r.solution) + "</h2>\n";
    if (!r.command.empty()) sections += "<p>Run as <code>" + text(r.command) + "</code></p>\n";
    if (!r.problem.empty()) sections += "<p>It could not be checked: " + text(r.problem) + "</p>\n";
    if (r.stopped_early) sections += "<p>The check stopped early: " + text(r.stopped_why) + "</p>\n";
    for (const CaseResult& c : r.cases) {
      if (c.verdict != Verdict::fail) continue;
      sections += "<details>\n<summary><span class=\"fail\">FAIL</span> " + text(c.label) +
                  (c.rule == Rule::exercise ? " (the exercise)" : " (the suite's choice)") + "</summary>\n";
      if (c.rule != Rule::exercise) sections += "<p>The suite's choice: " + text(c.why) + "</p>\n";
      if (!c.input.empty()) sections += "<p>Input: <code>" + text(c.input) + "</code></p>\n";
      std::string details;
      for (const std::string& line : c.details) details += line + "\n";
      if (!details.empty()) sections += "<pre>" + text(details) + "</pre>\n";
      sections += "</details>\n";
    }
    if (r.not_checked > 0)
      sections += "<p>" + plural(r.not_checked, "case was", "cases were") +
                  " not checked: the suite's own program did not finish " +
                  (r.not_checked == 1 ? "it" : "them") + ".</p>\n";
    sections += "</section>\n";
  }
  std::string head_row;
  for (const char* c : columns) {
    std::string label = c;
    // "exercise passed" becomes "Exercise passed": 'e' - 'a' + 'A' is 'E'. This holds only for a
    // label starting with a to z.
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
    head_row += "<th scope=\"col\">" + label + "</th>";
  }
  std::string hardest;
  for (const MostFailed& m : most_failed(results)) {
    hardest += "<tr><th scope=\"row\">" + text(m.label) + "</th><td class=\"n\">" + std::to_string(m.failed) +
               " of " + std::to_string(m.of) + "</td><td><code>" + text(m.difference) + "</code></td></tr>\n";
  }
  if (!hardest.empty())
    hardest = "<h2>The exercise's cases the most solutions failed</h2>\n<table>\n<thead><tr><th scope=\"col\">Case</th>"
              "<th scope=\"col\">Failed by</th><th scope=\"col\">Its difference, in the first that failed it</th></tr>"
              "</thead>\n<tbody>\n" + hardest + "</tbody>\n</table>\n";
  const std::string title = text(info.name) + ": " + plural(static_cast<int>(results.size()), "solution", "solutions") + " checked";
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + title + "</title>\n<style>" + html_style + "</style>\n</head>\n<body>\n"
         "<h1>" + title + "</h1>\n"
         "<p>Every solution ran on the same cases; these options replay them: <code>" +
         text(options_given(info)) + "</code></p>\n"
         "<table>\n<caption>" + text(summary(results, info.strict)) + "</caption>\n"
         "<thead><tr>" + head_row + "</tr></thead>\n<tbody>\n" + rows + "</tbody>\n</table>\n" + hardest +
         sections + "</body>\n</html>\n";
}

// Asks the same format_of() as write_report(), so that a name accepted before the check is not
// refused after it.
bool report_format_known(const std::filesystem::path& file) { return format_of(file) != Format::none; }

// Renders the whole document before the file is touched; a name without a format returns before
// either. write_file() reports failure by std::runtime_error, whose text becomes the result, while
// an exception of another kind, such as std::bad_alloc, passes on to the caller.
std::string write_report(const std::filesystem::path& file, const std::vector<SolutionResult>& results,
                         const CheckInfo& info) {
  std::string bytes;
  switch (format_of(file)) {
    case Format::json: bytes = json(results, info); break;
    case Format::junit: bytes = junit(results, info); break;
    case Format::html: bytes = html(results, info); break;
    case Format::none: return file.string() + ": a report's name ends in .json, .xml (JUnit) or .html";
  }
  try {
    write_file(file, bytes);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace check
