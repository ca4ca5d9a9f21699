// The checker's library reading the suite's shared lists, called directly:
// the list of programs, which the build, the tests and the checker all read,
// what a case list says of a program that draws random numbers, and the
// README's sessions as the web page's examples.json gets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases.hpp"
#include "programs.hpp"
#include "runner.hpp"
#include "scratch.hpp"

namespace {

std::vector<std::string> names(const std::vector<check::Program>& programs) {
  std::vector<std::string> found;
  for (const check::Program& p : programs) found.push_back(p.name);
  return found;
}

// Comments and blank lines are not programs; the summary is the rest of the
// line, its own blanks kept.
TEST(ProgramsList, SkipsCommentsAndBlankLines) {
  std::string error;
  const std::vector<check::Program> programs = check::read_programs(
      "# The programs, one a line.\n"
      "\n"
      "herobook   lists/herobook   zh  a roster of heroes:  find, sort\n"
      "   \t\n"
      "#tensort arrays/tensort en a program taken out\n"
      "tensort arrays/tensort en sorts ten random numbers\r\n"
      "# the end",
      error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(names(programs), (std::vector<std::string>{"herobook", "tensort"}));
  EXPECT_EQ(programs[0].dir, "lists/herobook");
  EXPECT_EQ(programs[0].lang, "zh");
  EXPECT_EQ(programs[0].summary, "a roster of heroes:  find, sort");
  EXPECT_EQ(programs[1].lang, "en");
  EXPECT_EQ(programs[1].summary, "sorts ten random numbers");
}

// A line that is not a whole program stops the reading, naming its line.
TEST(ProgramsList, ALineShortOfAProgramIsAnErrorWithItsNumber) {
  for (const char* line : {"intchain lists/intchain en", "intchain lists/intchain", "intchain lists/intchain fr a chain"}) {
    SCOPED_TRACE(line);
    std::string error;
    const std::vector<check::Program> programs =
        check::read_programs(std::string("# two\nfowls arith/fowls en the hundred fowls\n") + line + "\n", error);
    EXPECT_EQ(names(programs), std::vector<std::string>{"fowls"});
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
  }
}

// The suite's own list reads whole.
TEST(ProgramsList, TheSuitesListReads) {
  std::string error;
  const std::vector<check::Program> programs = check::read_programs(check::read_file(PROGRAMS_PATH), error);
  EXPECT_EQ(error, "");
  EXPECT_GE(programs.size(), 20u);
}

// A case list says once what its program draws; the checker compares the
// runs of such a program by it.
TEST(CaseList, SaysWhatItsProgramDraws) {
  std::string error;
  const check::CaseList read = check::read_case_list(
      "case sorted: one\nin \"\"\nout \"7    \\n\"\nnumbers vary\ndraws 5 to 50 largest first\n",
      check::Charset::utf8, error);
  EXPECT_EQ(error, "");
  ASSERT_TRUE(read.draws.has_value());
  EXPECT_EQ(read.draws->low, 5);
  EXPECT_EQ(read.draws->high, 50);
  EXPECT_TRUE(read.draws->descending);
  EXPECT_EQ(read.cases.size(), 1u);

  EXPECT_FALSE(check::read_case_list("case a: b\nin \"1\\n\"\n", check::Charset::utf8, error).draws);
  EXPECT_EQ(error, "");
}

TEST(CaseList, ADrawsStatementAmissOrMissingIsAnError) {
  const struct {
    const char* list;
    const char* error;
  } bad[] = {
      {"draws 0 999 largest first\n", "line 1: draws LOW to HIGH largest|smallest first"},
      {"draws 0 to 999 largest\n", "line 1: draws LOW to HIGH largest|smallest first"},
      {"draws 0 to -9 smallest first\n", "line 1: draws LOW to HIGH largest|smallest first"},
      {"draws 9 to 1 smallest first\n", "line 1: draws: LOW above HIGH"},
      {"draws 0 to 9 smallest first\ndraws 0 to 9 smallest first\n", "line 2: a second 'draws'"},
      {"case a: b\nin \"\"\nnumbers vary\n",
       "line 1: its numbers vary, but no 'draws' statement says what the program draws"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.list);
    std::string error;
    check::read_case_list(b.list, check::Charset::utf8, error);
    EXPECT_EQ(error, b.error);
  }
}

// examples.json holds what the checker's reader reads, every escape of a
// quoted string turned into its byte, and a byte that is not UTF-8 as the
// character of its number.
TEST(ReadmeExamples, WritesTheSessionsAsTheReaderReadsThem) {
  suite::Scratch dir;
  dir.write("README.md",
            "# A manual\n"
            "<!-- example\n"
            "input: \"hi\\n\"\n"
            "file in.txt: \"x\\r\\n\\0y\\t\\x80\\\"\\\\é\"\n"
            "after out.txt: \"x\"\n"
            "numbers vary\n"
            "choice open: \"the suite's own\"\n"
            "-->\n"
            "```text\n"
            "$ ./run copier\n"
            "hi\n"
            "7    \n"
            "```\n"
            "<!-- example\n"
            "sample roster\n"
            "-->\n"
            "```text\n"
            "$ ./run herobook\n"
            "读取的信息为：\n"
            "```\n");
  const suite::Result r =
      suite::run_command({README_EXAMPLES, (dir / "README.md").string(), (dir / "examples.json").string()}, "",
                         dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("examples.json"),
            "[\n"
            " {\"program\": \"copier\", \"input\": \"hi\\n\", \"files\": [[\"in.txt\", "
            "\"x\\r\\n\\u0000y\\t\\u0080\\\"\\\\é\"]], \"numbersVary\": true, \"sampleRoster\": false, "
            "\"screen\": \"hi\\n7    \\n\"},\n"
            " {\"program\": \"herobook\", \"input\": \"\", \"files\": [], \"numbersVary\": false, "
            "\"sampleRoster\": true, \"screen\": \"读取的信息为：\\n\"}\n"
            "]\n");
}

// A session the reader cannot read stops the tool, saying where.
TEST(ReadmeExamples, ASessionNotUnderstoodIsAnError) {
  suite::Scratch dir;
  dir.write("README.md", "<!-- example\ninput: \"typed\\n\"\n-->\n```text\n$ ./run copier\nshown\n```\n");
  const suite::Result r =
      suite::run_command({README_EXAMPLES, (dir / "README.md").string(), (dir / "examples.json").string()}, "",
                         dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("README line"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("typed line not shown"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("examples.json"));
}

}  // namespace
