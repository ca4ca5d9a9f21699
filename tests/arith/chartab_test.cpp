// chartab: the same table of the printable characters on every run.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

TEST(Chartab, PrintsPrintableCharactersFiveToARowAfterAShortFirstRow) {
  std::string expected;
  for (int code = 32; code <= 126; ++code) {
    if ((code - 31) % 5 == 0) expected += '\n';
    expected += std::string(9, ' ') + static_cast<char>(code);
  }
  const std::string out = suite::run(EXE_chartab, "").out;
  EXPECT_EQ(out, suite::console(expected));
  // Spelled out where the rows start and end.
  const std::string field(9, ' ');
  EXPECT_TRUE(out.starts_with(
      suite::console(field + " " + field + "!" + field + "\"" + field + "#\n" + field + "$")));
  EXPECT_TRUE(out.ends_with(suite::console(field + "}\n" + field + "~")));
}

}  // namespace
