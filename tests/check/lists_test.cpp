// The checker's library reading the suite's shared lists, called directly:
// the list of programs, which the build, the tests and the checker all read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs.hpp"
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

}  // namespace
