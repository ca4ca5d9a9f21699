// binform prints the binary digits of a number, or a number below 1 whole.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace {

const std::string prompt = "Please input a number:\n";

std::string repeat(const std::string& s, int times) {
  std::string r;
  for (int i = 0; i < times; ++i) r += s;
  return r;
}

TEST(Binform, PrintsDigitsMostSignificantFirstAndNegativesWhole) {
  struct Case {
    std::string input, line;
  };
  const Case cases[] = {
      {"0\n", "0 \n"},
      {"1\n", "1 \n"},
      {"6\n", "1 1 0 \n"},
      {"1024\n", "1 0 0 0 0 0 0 0 0 0 0 \n"},
      {"  +13", "1 1 0 1 \n"},
      {"2147483647\n", repeat("1 ", 31) + "\n"},
      {"-5\n", "-5\n"},
      {"-123\n", "-123\n"},
      {"-2147483648\n", "-2147483648\n"},
      {"5 junk after the number\n", "1 0 1 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_binform, c.input).out, suite::console(prompt + c.line));
  }
}

// A number that is no decimal 32-bit integer, or none at all, gets one
// message after the prompt and nothing else is done.
TEST(Binform, RefusesANumberThatIsNoWholeNumberWithOneMessage) {
  using namespace std::string_literals;
  const std::string not_number = "Invalid input: the number must be a whole number.\n";
  const std::string out_of_range =
      "Invalid input: the number must be from -2147483648 to 2147483647.\n";
  const std::string ended = "Input ended before the number was read.\n";
  struct Case {
    const char* what;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"a word", "six\n", not_number},
      {"letters after digits", "12abc\n", not_number},
      {"a fraction", "3.5\n", not_number},
      {"hexadecimal", "0x10\n", not_number},
      {"a plus sign alone", "+\n", not_number},
      {"a minus sign alone", "-\n", not_number},
      {"two signs", "--4\n", not_number},
      {"a thousands comma", "1,000\n", not_number},
      {"a 0xFF byte", "\xff\n", not_number},
      {"a 0xFF byte after a digit", "7\xff\n", not_number},
      {"a NUL byte", "\0 5\n"s, not_number},
      {"a NUL byte after a digit", "5\0\n"s, not_number},
      {"too many digits, then a letter", "99999999999999999999x\n", not_number},
      {"one past the largest", "2147483648\n", out_of_range},
      {"one below the smallest", "-2147483649\n", out_of_range},
      {"23 digits", "99999999999999999999999\n", out_of_range},
      {"no input", "", ended},
      {"an empty line", "\n", ended},
      {"only white space", "  \n\t \n", ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_binform, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
