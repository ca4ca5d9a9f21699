// The two programs that read nothing print the same text on every run.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

// Each test runs one program on empty input and compares its whole output with text built here,
// from literal blocks in one and from a loop over character codes in the other.
TEST(Fowls, PrintsTheFourSolutionsMostCocksFirst) {
  const std::string block1 = "choice 1:\ncock:        12\nhen:          4\nchicken:     84\n\n";
  const std::string block2 = "choice 2:\ncock:         8\nhen:         11\nchicken:     81\n\n";
  const std::string block3 = "choice 3:\ncock:         4\nhen:         18\nchicken:     78\n\n";
  const std::string block4 = "choice 4:\ncock:         0\nhen:         25\nchicken:     75\n\n";
  EXPECT_EQ(suite::run(EXE_fowls, "").out, block1 + block2 + block3 + block4);
}

TEST(Chartab, PrintsPrintableCharactersFiveToARowAfterAShortFirstRow) {
  std::string expected;
  for (int code = 32; code <= 126; ++code) {
    // The break goes before the field. Codes 32 to 35 make a first row of four; 36 gives (36 - 31)
    // % 5 == 0 and opens the first row of five. 126 also gives 0, so the tilde stands alone.
    if ((code - 31) % 5 == 0) expected += '\n';
    expected += std::string(9, ' ') + static_cast<char>(code);
  }
  const std::string out = suite::run(EXE_chartab, "").out;
  EXPECT_EQ(out, expected);
  // Spelled out where the rows start and end.
  EXPECT_EQ(out.substr(0, 41), std::string(9, ' ') + " " + std::string(9, ' ') + "!" +
                                   std::string(9, ' ') + "\"" + std::string(9, ' ') + "#\n");
  EXPECT_EQ(out.substr(out.size() - 11), "\n         ~");
}

}  // namespace
