// The three programs that read nothing print the same text on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.hpp"

namespace {

TEST(Distinct, PrintsOneCopyOfEachValueAscendingWithNoFinalLineBreak) {
  EXPECT_EQ(suite::run(EXE_distinct, "").out,
            "This is the new array:\n"
            "13 24 35 46 57 68 79 88 99 ");
}

TEST(Primetab, PrintsTheTwentyFivePrimesBelowOneHundredTenToALine) {
  EXPECT_EQ(suite::run(EXE_primetab, "").out,
            "2    3    5    7    11   13   17   19   23   29   \n"
            "31   37   41   43   47   53   59   61   67   71   \n"
            "73   79   83   89   97   \n"
            "are primes\n");
}

TEST(Triangle, PrintsEightRowsOfAlternateCellsCentredOnTheMiddleColumn) {
  // Row i holds its numbers at columns 7 - i, 9 - i, ..., 7 + i; a cell is
  // three characters wide and every other cell is blank.
  const std::vector<std::vector<int>> rows = {
      {1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}, {1, 5, 10, 10, 5, 1},
      {1, 6, 15, 20, 15, 6, 1}, {1, 7, 21, 35, 35, 21, 7, 1}};
  std::string expected;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string line(45, ' ');
    for (std::size_t k = 0; k < rows[i].size(); ++k) {
      const std::string number = std::to_string(rows[i][k]);
      line.replace(3 * (7 - i + 2 * k), number.size(), number);
    }
    expected += line + "\n";
  }
  const std::string out = suite::run(EXE_triangle, "").out;
  EXPECT_EQ(out, expected);
  // The first and last rows spelled out.
  EXPECT_EQ(out.substr(0, 46), std::string(21, ' ') + "1" + std::string(23, ' ') + "\n");
  EXPECT_EQ(out.substr(out.size() - 46), "1     7     21    35    35    21    7     1  \n");
}

}  // namespace
