// digitflip: the digits of a number below 100000 and the number reversed.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

const std::string prompt = "please input the number\n";

TEST(Digitflip, ShowsDigitsFromTheHighestNonZeroPlace) {
  struct Case {
    const char* input;
    const char* digits;
    const char* reversed;
  };
  const Case cases[] = {
      {"12345", "the numbers is 1 , 2 , 3 , 4 and 5\n", "54321"},
      {"10000", "the numbers is 1 , 0 , 0 , 0 and 0\n", "1"},
      {"99999", "the numbers is 9 , 9 , 9 , 9 and 9\n", "99999"},
      {"1005", "the numbers is 1 , 0 , 0 and 5\n", "5001"},
      {"120", "the numbers is 1 , 2 and 0\n", "21"},
      {"90", "the numbers is 9 and 0\n", "9"},
      {"7", "the number is 7\n", "7"},
      {"0", "the number is 0\n", "0"},
      // A zero with a minus sign is the same zero.
      {"-0", "the number is 0\n", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_digitflip, c.input).out,
              suite::console(prompt + c.digits + "the inverted order of the number is " +
                             c.reversed + "\n"));
  }
}

TEST(Digitflip, RefusesAnythingElseWithOneMessage) {
  const std::string range = "please input a postive integer below 100000\n";
  struct Case {
    const char* input;
    const std::string message;
  };
  const Case cases[] = {
      {"100000", range},
      {"-1", range},
      {"12345678901234567890", range},
      {"-99999999999", range},
      {"", "Input ended before the number was read.\n"},
      {"abc", "Invalid input: the number must be a whole number.\n"},
      {"12a", "Invalid input: the number must be a whole number.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_digitflip, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
