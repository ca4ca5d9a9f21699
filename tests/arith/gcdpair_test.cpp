// gcdpair: the greatest common divisor and the exact least common multiple
// of two positive numbers, and one message for anything else.
#include <gtest/gtest.h>

#include "divisor.hpp"
#include "runner.hpp"

namespace {

const std::string prompt = "Please input two numbers:\n";

TEST(Gcdpair, PrintsDivisorThenMultiple) {
  struct Case {
    const char* input;
    const char* gcd;
    const char* lcm;
  };
  const Case cases[] = {
      {"12 18", "6", "36"},
      {"18 12", "6", "36"},
      {"7 7", "7", "7"},
      {"1 9", "1", "9"},
      {"4 9", "1", "36"},
      {"5 35", "5", "35"},
      {"46340 46340", "46340", "46340"},
      {"30000\n40000\n", "10000", "120000"},
      // Products beyond the 32-bit range still give the true multiple.
      {"50000 50000", "50000", "50000"},
      {"46341 46341", "46341", "46341"},
      {"65536 2147483647", "1", "140737488289792"},
      {"2147483646 1073741823", "1073741823", "2147483646"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_gcdpair, c.input).out,
              suite::console(prompt + "The grestest common divisor of the the two numbers is:\n" +
                             c.gcd + "\nThe lowest common multiple of the two numbers is:\n" +
                             c.lcm + "\n"));
  }
}

TEST(Gcdpair, MultipleIsExactForTheLargestNumbers) {
  EXPECT_EQ(min_multiple(2147483647, 2147483646, 1), 4611686011984936962);
  EXPECT_EQ(min_multiple(2147483647, 2147483647, 2147483647), 2147483647);
}

TEST(Gcdpair, RefusesBadInputWithOneMessage) {
  const std::string ended = "Input ended before two numbers were read.\n";
  const std::string word = "Invalid input: each number must be a whole number.\n";
  const std::string range = "Invalid input: each number must be from -2147483648 to 2147483647.\n";
  const std::string sign = "Both numbers must be positive.\n";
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
    EXPECT_EQ(suite::run(EXE_gcdpair, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
