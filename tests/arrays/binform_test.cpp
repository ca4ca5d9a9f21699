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
  const struct {
    std::string input, line;
  } cases[] = {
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
  for (const auto& c : cases) {
    EXPECT_EQ(suite::run(EXE_binform, c.input).out, prompt + c.line) << "input " << c.input;
  }
}

}  // namespace
