// A class's report, as the teacher's table and the JSON, JUnit XML and HTML
// files give it, and the finding of the solutions in a directory: called
// directly, on results made here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "process.hpp"
#include "report.hpp"
#include "runner.hpp"
#include "solutions.hpp"

namespace {

using check::CaseResult;
using check::Rule;
using check::SolutionResult;
using check::Verdict;

// The time and input are the same for each case. 0.25 is exact in binary, so sums print without
// rounding: ten cases give the 2.500 that the JUnit totals expect. The input is held in its
// quoted, escaped form, where \n is a backslash and a letter, not a line break.
CaseResult kase(const std::string& label, Rule rule, Verdict verdict, std::vector<std::string> details = {}) {
  CaseResult c;
  c.label = label;
  c.rule = rule;
  c.why = rule == Rule::exercise ? "" : "a word where a number belongs: the suite refuses it";
  c.verdict = verdict;
  c.input = "\"12 18\\n\"";
  c.details = std::move(details);
  c.seconds = 0.25;
  return c;
}

// A class of four: one right, one failing the exercise (after failing a
// choice of the suite's, and with a case not checked), one that did not
// build, one failing only a choice of the suite's.
const std::vector<SolutionResult>& klass() {
  // Built once and handed out by const reference, so a test that wants a variation must copy it.
  // The counts in braces are written by hand, exercise then choices, each as passed and failed,
  // then the cases not checked. Nothing here derives them from the cases, so a case added or
  // changed needs its counts changed too.
  static const std::vector<SolutionResult> results = [] {
    SolutionResult right{"alice.c", "/build/alice.c.out", "", {}, {3, 0}, {1, 0}, 0, false, ""};
    for (const char* l : {"manual: README line 12", "pair: 1 1", "random: 1"})
      right.cases.push_back(kase(l, Rule::exercise, Verdict::ok));
    right.cases.push_back(kase("word: x", Rule::open, Verdict::ok));

    // The order of these cases matters: the choice fails before the exercise does, so a report
    // that simply took the first failure would name the wrong one. The pair case must stay at
    // index 2, where awkward_class() relabels it.
    SolutionResult failing{"bob.py", "python3 /class/bob.py", "", {}, {1, 1}, {0, 1}, 1, false, ""};
    failing.cases = {
        kase("manual: README line 12", Rule::exercise, Verdict::ok),
        kase("word: x", Rule::mends, Verdict::fail, {"line 1, column 1: expected 'b', found 'a'"}),
        kase("pair: 12 18", Rule::exercise, Verdict::fail,
             {"line 1, column 3: expected '6', found '7'", "expected: \"gcd 6\"", "found:    \"gcd 7\""}),
        kase("random: 1", Rule::exercise, Verdict::not_checked,
             {"the suite's own program did not finish this case, so it is not checked"}),
    };

    // With no command, no cases and zero counts, only the problem text tells this solution from
    // one that ran and had nothing to fail. Its apostrophes also give the XML something to escape.
    SolutionResult unrunnable{"carol.c", "", "did not build: carol.c:3:1: error: expected ';' before '}' token",
                              {}, {}, {}, 0, false, ""};

    // Meets the exercise yet fails a choice, so it is the one whose standing changes when a
    // summary is strict.
    SolutionResult choice_only{"dave.js", "node /class/dave.js", "", {}, {1, 0}, {0, 1}, 0, false, ""};
    choice_only.cases = {kase("pair: 1 1", Rule::exercise, Verdict::ok),
                         kase("word: x", Rule::open, Verdict::fail, {"exited with status 0, expected 1"})};
    return std::vector<SolutionResult>{right, failing, unrunnable, choice_only};
  }();
  return results;
}

const check::CheckInfo info{"gcdpair", 42, false, false};

// A closing line break adds no empty last line, but a blank line in the middle is kept as "". The
// table test counts on both for its nine lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The row's six first columns, split at blanks, and the rest as the last.
std::vector<std::string> columns_of(const std::string& row) {
  // This works because names and counts hold no blanks, while the seventh column may. A row that
  // is too short leaves its remaining columns empty, so a comparison shows the difference.
  std::istringstream in(row);
  std::vector<std::string> cols(6);
  for (std::string& c : cols) in >> c;
  std::string rest;
  std::getline(in >> std::ws, rest);
  cols.push_back(rest);
  return cols;
}

// The search goes on one character after each match, so overlapping matches would count too. The
// tags it is used for cannot overlap themselves.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Whether `tool` can be started: a tool that is missing gives an exec error.
bool have(const std::string& tool) {
  // command -v is the shell's own, so it has to go through sh, which exits with a status other
  // than 0 when the tool is not found. The name goes into the command as it is: pass plain names
  // only.
  const check::Outcome o = check::run({"sh", "-c", "command -v " + tool}, "", ".", 60000);
  return o.status == 0;
}

TEST(Table, ShowsEachSolutionsCountsAndFirstFailureInAlignedColumns) {
  const std::vector<std::string> lines = lines_of(check::table(klass(), info));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(columns_of(lines[1]), (std::vector<std::string>{"alice.c", "3", "0", "1", "0", "0", "-"}));
  // The exercise's failure is named, though a choice failed before it.
  EXPECT_EQ(columns_of(lines[2]), (std::vector<std::string>{"bob.py", "1", "1", "0", "1", "1", "pair: 12 18"}));
  // A solution that never ran shows dashes, not zeros, which would read as having failed nothing.
  EXPECT_EQ(columns_of(lines[3]),
            (std::vector<std::string>{"carol.c", "-", "-", "-", "-", "-",
                                      "cannot be checked: did not build: carol.c:3:1: error: expected ';' before '}' token"}));
  // With no exercise case failed, the choice's failure is named instead, and marked as a choice.
  EXPECT_EQ(columns_of(lines[4]),
            (std::vector<std::string>{"dave.js", "1", "0", "0", "1", "0", "word: x (the suite's choice)"}));
  // alice.c and dave.js meet the exercise; bob.py and carol.c do not. carol.c is counted among the
  // two and again in the brackets.
  EXPECT_EQ(lines[5], "4 solutions: 2 meet the exercise, 2 do not (1 could not be checked)");
  // Then the exercise's cases the most solutions failed (of those that ran),
  // with a line of the difference: not the choice bob.py failed first.
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "The exercise's cases the most solutions failed:");
  // Out of 3, not 4, because carol.c ran no cases.
  EXPECT_EQ(lines[8], "  1 of 3  pair: 12 18: line 1, column 3: expected '6', found '7'");

  // The counts end where their headings end; the last column starts where
  // its heading does.
  const std::string& head = lines[0];
  for (const char* heading : {"exercise passed", "exercise failed", "choices passed", "choices failed", "not checked"}) {
    // The end is one past the heading's last letter. A heading of 15 letters found at 10 ends at
    // 25, so a count must have its last digit at 24 and a blank at 25. The size is asserted first
    // because both positions are then read from the row.
    const std::size_t end = head.find(heading) + std::string(heading).size();
    for (std::size_t i = 1; i <= 4; ++i) {
      SCOPED_TRACE(lines[i] + " under " + heading);
      ASSERT_GT(lines[i].size(), end);
      EXPECT_NE(lines[i][end - 1], ' ');
      EXPECT_EQ(lines[i][end], ' ');
    }
  }
  const std::size_t last = head.find("first failing case");
  for (std::size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(lines[i][last - 1], ' ') << lines[i];
    EXPECT_NE(lines[i][last], ' ') << lines[i];
  }
}

TEST(Table, TheCasesMostFailedComeMostFirstAndOnlyWhenAnyFailed) {
  // Each label makes its own difference text, so a tally that paired a label with another case's
  // difference would show.
  const auto failing = [](const std::string& name, std::vector<std::string> labels) {
    SolutionResult r{name, name, "", {}, {0, static_cast<int>(labels.size())}, {}, 0, false, ""};
    for (const std::string& l : labels) r.cases.push_back(kase(l, Rule::exercise, Verdict::fail, {l + " differs"}));
    return r;
  };
  // pair: 2 2 fails in a, b and d, pair: 3 3 in b and c, and pair: 1 1 in a alone. The limit of 2
  // therefore cuts off pair: 1 1, though it is the first failure met.
  const std::vector<check::MostFailed> found =
      check::most_failed({failing("a", {"pair: 1 1", "pair: 2 2"}), failing("b", {"pair: 2 2", "pair: 3 3"}),
                          failing("c", {"pair: 3 3"}), failing("d", {"pair: 2 2"})},
                         2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].label, "pair: 2 2");
  EXPECT_EQ(found[0].failed, 3);
  EXPECT_EQ(found[0].of, 4);
  EXPECT_EQ(found[0].difference, "pair: 2 2 differs");
  EXPECT_EQ(found[1].label, "pair: 3 3");  // two, before pair: 1 1's one
  EXPECT_EQ(check::table({klass()[0]}, info).find("most solutions failed"), std::string::npos);
  // The text runs on to the closing bracket, so it also proves that this is the only entry:
  // bob.py's and dave.js's failed choices are not in the list.
  EXPECT_NE(check::json(klass(), info).find("\"most_failed\": [\n    {\"case\": \"pair: 12 18\", \"failed\": 1, \"of\": 3, "
                                            "\"difference\": \"line 1, column 3: expected '6', found '7'\"}\n  ],"),
            std::string::npos);
  EXPECT_NE(check::html(klass(), info).find("<h2>The exercise's cases the most solutions failed</h2>"), std::string::npos);
}

TEST(FindSolutions, NamesComeInTheOrderAPersonReadsThem) {
  // Runs of digits compare as numbers, so s2 comes before s10. A leading zero decides only when
  // all else is equal: s01.c goes before s1.c, but s02b.c after s2a.c. That tie has to be broken,
  // since std::sort promises no order for names that compare equal. Capitals come before small
  // letters.
  std::vector<std::string> names{"s10.c", "s2.c", "s1.c", "a.py", "s02b.c", "s2a.c", "s01.c", "S3.c", "s9.c"};
  std::sort(names.begin(), names.end(), check::natural_less);
  EXPECT_EQ(names, (std::vector<std::string>{"S3.c", "a.py", "s01.c", "s1.c", "s2.c", "s2a.c", "s02b.c", "s9.c", "s10.c"}));
}

TEST(Table, SummaryAgreesInNumber) {
  const auto& k = klass();
  // Each verb follows its own count, and zero takes the plural: "0 do not", "0 meet".
  EXPECT_EQ(check::summary({k[0]}), "1 solution: 1 meets the exercise, 0 do not");
  EXPECT_EQ(check::summary({k[1]}), "1 solution: 0 meet the exercise, 1 does not");
  SolutionResult stopped = k[0];
  stopped.stopped_early = true;
  stopped.stopped_why = "three cases in a row did not end";
  // Stopped among the suite's choices, after all of the exercise's cases.
  EXPECT_EQ(check::summary({k[0], stopped}), "2 solutions: 2 meet the exercise, 0 do not");
  // The stopped copy has no failure in its counts, so it is the early stop alone that keeps it
  // from meeting the strict rule.
  EXPECT_EQ(check::summary({k[0], stopped}, true),
            "2 solutions: 1 meets the exercise and the suite's choices, 1 does not");
  EXPECT_NE(check::table({stopped}, info).find("stopped early: three cases in a row did not end"), std::string::npos);
  // Strict, a choice of the suite's counts too.
  EXPECT_EQ(check::summary({k[0], k[3]}), "2 solutions: 2 meet the exercise, 0 do not");
  EXPECT_EQ(check::summary({k[0], k[3]}, true), "2 solutions: 1 meets the exercise and the suite's choices, 1 does not");
}

// A label that holds every character XML marks up, a control byte, a byte
// that is not UTF-8 and Chinese.
const std::string awkward = "x <&\"'> \x01 \xff \xe4\xb8\xad y";

std::vector<SolutionResult> awkward_class() {
  std::vector<SolutionResult> results = klass();
  // The results are a copy, so the shared class stays as it was. This is the pair: 12 18 case, an
  // exercise failure, which puts the awkward label and detail into the failure parts of each
  // format.
  results[1].cases[2].label = awkward;
  results[1].cases[2].details.front() = "first\tline \x1b[1m";
  return results;
}

TEST(Junit, EscapesTextAndCountsEachSolutionsCases) {
  const std::string xml = check::junit(awkward_class(), info);
  // XML 1.0 cannot hold the byte 0x01 even as a character reference, and a lone 0xff is not UTF-8,
  // so both are expected spelled out as visible text. The Chinese character is valid and stays as
  // it is.
  EXPECT_NE(xml.find("<testcase classname=\"gcdpair.exercise\" name=\"x &lt;&amp;&quot;&apos;&gt; \\x01 \\xff "
                     "\xe4\xb8\xad y\" time=\"0.250\">"),
            std::string::npos)
      << xml;
  // The tab has to be a reference: a parser turns a raw tab inside an attribute into a blank. The
  // escape byte is spelled out as in the label.
  EXPECT_NE(xml.find("<failure message=\"first&#9;line \\x1b[1m\">"), std::string::npos) << xml;
  for (const char c : xml) {
    // Where char is signed, the bytes of the Chinese character are negative and would fail the
    // comparison without this cast.
    const auto b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b >= 0x20 || c == '\n' || c == '\t') << "byte " << static_cast<int>(b) << " in\n" << xml;
  }
  EXPECT_EQ(xml.find('\xff'), std::string::npos);

  // The totals are sums over the class: 4 + 4 + 1 + 2 tests, failures 2 from bob.py and 1 from
  // dave.js, carol.c's error and bob.py's skipped case. Failed choices count as failures here,
  // unlike in the summary line. Ten cases of 0.25 make the time.
  EXPECT_NE(xml.find("<testsuites name=\"gcdpair\" tests=\"11\" failures=\"3\" errors=\"1\" skipped=\"1\" time=\"2.500\">"),
            std::string::npos) << xml;
  EXPECT_NE(xml.find("<testsuite name=\"alice.c\" tests=\"4\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"1.000\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<testsuite name=\"bob.py\" tests=\"4\" failures=\"2\" errors=\"0\" skipped=\"1\" time=\"1.000\">"),
            std::string::npos);
  // Though it has no cases, carol.c counts as one test, which gives its error a place to stand.
  EXPECT_NE(xml.find("<testsuite name=\"carol.c\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\" time=\"0.000\">"),
            std::string::npos);
  EXPECT_NE(xml.find("<error message=\"did not build: carol.c:3:1: error: expected &apos;;&apos; before &apos;}&apos; token\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<testcase classname=\"gcdpair.choice\" name=\"word: x\""), std::string::npos);
  EXPECT_NE(xml.find("<skipped message=\"the suite&apos;s own program did not finish this case, so it is not checked\"/>"),
            std::string::npos);
  // Each case is one <testcase>: 4 + 4 + 1 + 2.
  EXPECT_EQ(count(xml, "<testcase "), 11u);
}

TEST(Junit, IsWellFormedXml) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint is not on this machine (libxml2-utils): well-formedness not checked";
  const suite::Scratch dir;
  dir.write("report.xml", check::junit(awkward_class(), info));
  // With --noout the document is not printed back, so whatever appears on the error stream is a
  // complaint about the XML.
  const check::Outcome o = check::run({"xmllint", "--noout", "report.xml"}, "", dir.path(), 60000);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
}

TEST(Json, EscapesTextAndGivesEveryCaseWithTheCounts) {
  const std::string j = check::json(awkward_class(), info);
  // Unlike the XML, JSON can carry these bytes as escapes: 0x01 and 0xff each become the character
  // of that number, while the valid Chinese bytes pass unchanged.
  EXPECT_NE(j.find("\"label\": \"x <&\\\"'> \\u0001 \\u00ff \xe4\xb8\xad y\", \"rule\": \"exercise\""), std::string::npos) << j;
  EXPECT_NE(j.find("\"first\\tline \\u001b[1m\""), std::string::npos);
  // The input already holds quotes and a backslash of its own, and each is escaped once more, so a
  // reader gets back the quoted form and not a line break.
  EXPECT_NE(j.find("\"label\": \"word: x\", \"rule\": \"mends\", \"why\": \"a word where a number belongs: the suite "
                   "refuses it\", \"verdict\": \"fail\", \"seconds\": 0.250, \"input\": \"\\\"12 18\\\\n\\\"\""),
            std::string::npos) << j;
  EXPECT_NE(j.find("\"verdict\": \"not checked\""), std::string::npos);
  EXPECT_NE(j.find("\"seed\": \"42\""), std::string::npos);
  EXPECT_EQ(j.find('\xff'), std::string::npos);

  // The checks above have already run by now; without Python only the reading back is left out.
  if (!have("python3")) GTEST_SKIP() << "python3 is not on this machine: the JSON is not read back";
  const check::Outcome o = check::run(
      {"python3", "-c",
       "import json, sys\n"
       "d = json.load(sys.stdin)\n"
       "for s in d['solutions']:\n"
       "    print(s['solution'], s['exercise']['passed'], s['exercise']['failed'], s['choices']['passed'],\n"
       "          s['choices']['failed'], s['not_checked'], len(s['cases']), s['meets_exercise'], bool(s['problem']))\n"
       "print(ascii(d['solutions'][1]['cases'][2]['label']))\n"},
      j, ".", 60000);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "alice.c 3 0 1 0 0 4 True False\n"
            "bob.py 1 1 0 1 1 4 False False\n"
            "carol.c 0 0 0 0 0 0 False True\n"
            "dave.js 1 0 0 1 0 2 True False\n"
            "'x <&\"\\'> \\x01 \\xff \\u4e2d y'\n");
}

TEST(Html, SelfContainedPageWithEachFailureInDetails) {
  const std::string page = check::html(awkward_class(), info);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(page.find("<caption>4 solutions: 2 meet the exercise, 2 do not (1 could not be checked)</caption>"),
            std::string::npos);
  // Each of these could make the page fetch something from outside. The whole page is searched,
  // text included, so the results made above must not contain any of them themselves.
  for (const char* outside : {"<script", "http:", "https:", "<link", "src=", "@import"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  // bob.py's two failures and dave.js's one, and none of the passing cases.
  EXPECT_EQ(count(page, "<details>"), 3u);
  EXPECT_EQ(count(page, "</details>"), 3u);
  EXPECT_NE(page.find("x &lt;&amp;&quot;&apos;&gt; \\x01 \\xff \xe4\xb8\xad y"), std::string::npos);
  EXPECT_NE(page.find("It could not be checked: did not build: carol.c"), std::string::npos);
  EXPECT_NE(page.find("1 case was not checked"), std::string::npos);
  EXPECT_EQ(page.find('\x01'), std::string::npos);
}

// The ending is matched without regard to case, and .htm counts as .html. A bare "json" has no
// ending at all and is refused like an unknown one, before any file is made. A known ending in a
// directory that does not exist gives the other message, since the directory is not created.
TEST(WriteReport, ChoosesTheFormatByTheFilesEnding) {
  const suite::Scratch dir;
  const auto& k = klass();
  const struct {
    const char* name;
    std::string want;
  } cases[] = {{"class.json", check::json(k, info)},
               {"class.xml", check::junit(k, info)},
               {"class.html", check::html(k, info)},
               {"CLASS.HTM", check::html(k, info)}};
  for (const auto& c : cases) {
    EXPECT_TRUE(check::report_format_known(c.name)) << c.name;
    EXPECT_EQ(check::write_report(dir / c.name, k, info), "") << c.name;
    EXPECT_EQ(dir.read(c.name), c.want) << c.name;
  }
  for (const char* name : {"class.txt", "class", "json"}) {
    EXPECT_FALSE(check::report_format_known(name)) << name;
    EXPECT_EQ(check::write_report(dir / name, k, info),
              (dir / name).string() + ": a report's name ends in .json, .xml (JUnit) or .html");
    EXPECT_FALSE(dir.exists(name)) << name;
  }
  EXPECT_EQ(check::write_report(dir / "nowhere/class.json", k, info), "cannot write " + (dir / "nowhere/class.json").string());
}

TEST(FindSolutions, RunsExecutablesAndScriptsBuildsSourcesAndListsTheRest) {
  const suite::Scratch dir;
  // The mode is set after writing because it decides how a script is started: c.sh and d.sh hold
  // scripts of the same kind but differ in their execute bits.
  const auto put = [&](const std::string& name, const std::string& text, mode_t mode) {
    dir.write("class/" + name, text);
    chmod((dir / ("class/" + name)).c_str(), mode);
  };
  // This directory and .hidden.py below must both be left out of the list: eight files are written
  // and seven are expected.
  std::filesystem::create_directories(dir / "class/sub");
  put("run_me", "#!/bin/sh\necho hi\n", 0755);
  put("b.py", "print('hi')\n", 0644);
  put("c.sh", "#!/bin/sh\necho hi\n", 0755);
  put("d.sh", "echo hi\n", 0644);
  // volatile keeps the compiler from working out sqrt(16.0) itself, so the call remains and the
  // build must link the maths library where that is separate.
  put("good.c",
      "#include <math.h>\n#include <stdio.h>\n"
      "int main(void) { volatile double x = 16.0; printf(\"%.0f\\n\", sqrt(x)); return 0; }\n",
      0644);
  // The missing semicolon is on the second line, which is why the message is expected to begin
  // with bad.c:2:.
  put("bad.c", "int main(void) {\n  return 0\n}\n", 0644);
  put("README.txt", "The class's solutions.\n", 0644);
  put(".hidden.py", "print('hi')\n", 0644);
  const std::string at = (dir / "class").string();
  const std::filesystem::path build = dir / "build";

  const std::vector<check::Solution> found = check::find_solutions(dir / "class", build);
  std::vector<std::string> names;
  for (const auto& s : found) names.push_back(s.name);
  // Asserted, not just expected, because the checks that follow reach each solution by its index
  // in this order.
  ASSERT_EQ(names, (std::vector<std::string>{"README.txt", "b.py", "bad.c", "c.sh", "d.sh", "good.c", "run_me"}));

  EXPECT_TRUE(found[0].command.empty());
  EXPECT_EQ(found[0].problem, "neither executable nor a source this checker can run (.c .cpp .cc .py .sh .js)");
  if (have("python3")) EXPECT_EQ(found[1].command, (std::vector<std::string>{"python3", at + "/b.py"}));
  else EXPECT_EQ(found[1].problem, "python3 is not on this machine (it runs .py files)");
  EXPECT_TRUE(found[2].command.empty());
  EXPECT_EQ(found[2].problem.rfind("did not build: bad.c:2:", 0), 0u) << found[2].problem;
  EXPECT_NE(found[2].problem.find("error"), std::string::npos) << found[2].problem;
  // An executable script runs as its "#!" line says; another with its
  // interpreter.
  EXPECT_EQ(found[3].command, (std::vector<std::string>{at + "/c.sh"}));
  EXPECT_EQ(found[4].command, (std::vector<std::string>{"sh", at + "/d.sh"}));
  EXPECT_EQ(found[6].command, (std::vector<std::string>{at + "/run_me"}));
  for (std::size_t i : {3u, 4u, 6u}) EXPECT_EQ(found[i].problem, "") << names[i];

  // The built program is in the build directory, and runs.
  ASSERT_EQ(found[5].problem, "");
  // Only the path of the build directory was passed in; the test never creates it. The command is
  // asserted because the next line runs it.
  ASSERT_EQ(found[5].command, (std::vector<std::string>{(build / "good.c.out").string()}));
  const check::Outcome o = check::run(found[5].command, "", dir.path(), 60000);
  EXPECT_EQ(o.out, "4\n");
  EXPECT_EQ(o.status, 0);

  // A directory that is not there throws, so it cannot be mistaken for a class without solutions.
  EXPECT_THROW(check::find_solutions(dir / "nowhere", build), std::runtime_error);
}

TEST(HowToRun, TellsHowToCheckASource) {
  const struct {
    const char* file;
    const char* want;
  } cases[] = {
      {"divscan.c", "divscan.c is a C source: build it first, e.g. cc -o divscan divscan.c, and check ./divscan"},
      {"src/x.cpp", "src/x.cpp is a C++ source: build it first, e.g. c++ -std=c++17 -o src/x src/x.cpp, and check src/x"},
      {"y.cc", "y.cc is a C++ source: build it first, e.g. c++ -std=c++17 -o y y.cc, and check ./y"},
      {"x.py", "x.py: run it with its interpreter: python3 x.py"},
      {"my prog.sh", "my prog.sh: run it with its interpreter: sh 'my prog.sh'"},
      {"a.js", "a.js: run it with its interpreter: node a.js"},
      {"divscan", ""},
      {"notes.txt", ""},
  };
  // A program built beside its source is given as ./divscan, since a shell looks up a bare name on
  // its PATH, while src/x already holds a slash and needs no prefix. A name with a blank is quoted
  // for the shell. No ending, or one that is not a source's, gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(check::how_to_run(c.file), c.want) << c.file;
}

}  // namespace
