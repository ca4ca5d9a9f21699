// triangle reads nothing and prints the same eight rows on every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.hpp"

namespace {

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
  EXPECT_EQ(out, suite::console(expected));
  // The first and last rows spelled out.
  const std::string first =
      suite::console(std::string(21, ' ') + "1" + std::string(23, ' ') + "\n");
  const std::string last = suite::console("1     7     21    35    35    21    7     1  \n");
  EXPECT_EQ(out.substr(0, first.size()), first);
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

}  // namespace
