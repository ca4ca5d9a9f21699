// binform prints the binary digits of a number, or a number below 1 whole.
#include <gtest/gtest.h>

#include <string>

#include "number_words.hpp"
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
  const std::string message[] = {
      "Invalid input: the number must be a whole number.\n",
      "Invalid input: the number must be from -2147483648 to 2147483647.\n",
      "Input ended before the number was read.\n",
  };
  for (const suite::RefusedNumber& c : suite::refused_numbers()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_binform, c.input).out,
              suite::console(prompt + message[static_cast<int>(c.why)]));
  }
}

}  // namespace
