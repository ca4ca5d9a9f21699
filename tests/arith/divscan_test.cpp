// divscan: the exact least common multiple and the greatest common divisor
// of two positive numbers, and one message for anything else.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

const std::string prompt = "please input two numbers\n";

TEST(Divscan, PrintsMultipleThenDivisor) {
  struct Case {
    const char* input;
    const char* lcm;
    const char* gcd;
  };
  const Case cases[] = {
      {"12 18", "36", "6"},
      {"18 12", "36", "6"},
      {"7 7", "7", "7"},
      {"1 9", "9", "1"},
      {"4 9", "36", "1"},
      {"5 35", "35", "5"},
      {"46340 46340", "46340", "46340"},
      {"30000\n40000\n", "120000", "10000"},
      // Products beyond the 32-bit range still give the true multiple.
      {"50000 50000", "50000", "50000"},
      {"46341 46341", "46341", "46341"},
      {"65536 2147483647", "140737488289792", "1"},
      {"2147483646 1073741823", "2147483646", "1073741823"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_divscan, c.input).out,
              suite::console(prompt + "这两个数的最小公倍数为" + c.lcm +
                             "\n这两个数的最大公约数为" + c.gcd + "\n"));
  }
}

TEST(Divscan, RefusesBadInputWithOneMessage) {
  const std::string ended = "输入在读到两个正整数之前结束。\n";
  const std::string word = "输入无效：每个数必须是整数。\n";
  const std::string range = "输入无效：每个数必须在-2147483648到2147483647之间。\n";
  const std::string sign = "两个数都必须是正整数\n";
  struct Case {
    const char* input;
    const std::string& message;
  };
  const Case cases[] = {
      {"", ended},
      {"  \n", ended},
      {"12", ended},
      {"abc 5", word},
      {"12 18x", word},
      {"12 -", word},
      {"12345678901234567890 5", range},
      {"5 2147483648", range},
      {"-2147483649 5", range},
      {"0 5", sign},
      {"5 0", sign},
      {"-4 6", sign},
      {"6 -2147483648", sign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_divscan, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
