// digitflip: the digits of a number below 100000 and the number reversed.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

const std::string prompt = "please input the number\n";
const std::string range = "please input a postive integer below 100000\n";

TEST(Digitflip, ShowsDigitsFromTheHighestNonZeroPlace) {
  const struct {
    const char* input;
    const char* digits;
    const char* reversed;
  } cases[] = {
      {"12345", "the numbers is 1 , 2 , 3 , 4 and 5\n", "54321"},
      {"10000", "the numbers is 1 , 0 , 0 , 0 and 0\n", "1"},
      {"99999", "the numbers is 9 , 9 , 9 , 9 and 9\n", "99999"},
      {"1005", "the numbers is 1 , 0 , 0 and 5\n", "5001"},
      {"120", "the numbers is 1 , 2 and 0\n", "21"},
      {"90", "the numbers is 9 and 0\n", "9"},
      {"7", "the number is 7\n", "7"},
      {"0", "the number is 0\n", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suite::run(EXE_digitflip, c.input).out,
              prompt + c.digits + "the inverted order of the number is " + c.reversed + "\n")
        << c.input;
  }
}

TEST(Digitflip, RefusesAnythingElseWithOneMessage) {
  const struct {
    const char* input;
    std::string message;
  } cases[] = {
      {"100000", range},
      {"-1", range},
      {"12345678901234567890", range},
      {"-99999999999", range},
      {"", "Input ended before a number was read.\n"},
      {"abc", "Invalid input: a whole number is expected.\n"},
      {"12a", "Invalid input: a whole number is expected.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suite::run(EXE_digitflip, c.input).out, prompt + c.message) << c.input;
  }
}

}  // namespace
