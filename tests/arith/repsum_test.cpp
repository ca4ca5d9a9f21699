// repsum: Sn = a + aa + aaa + ..., exact for every count, asking again until
// the digit is valid.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner.hpp"
#include "sum.hpp"

namespace {

const std::string prompt = "please input a number a and a number n\n";

TEST(Repsum, PrintsTheExactSumWithoutLineBreak) {
  struct Case {
    const char* input;
    const char* sum;
  };
  const Case cases[] = {
      {"2 3", "246"},          {"1 5", "12345"},         {"5 1", "5"},
      {"5 0", "5"},            {"5 -3", "5"},            {"5 -2147483648", "5"},
      {"0 7", "0"},            {"9 9", "1111111101"},    {"1 10", "1234567900"},
      {"9 10", "11111111100"}, {"1 11", "12345679011"},  {"7 20", "86419753086419753070"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_repsum, c.input).out, suite::console(prompt + "Sn = " + c.sum));
  }
}

TEST(Repsum, AsksAgainUntilTheDigitIsValid) {
  const std::string range = "\n\nplease input a number between 0 and 9\n";
  const std::string word = "Invalid input: a and n must be whole numbers.\n";
  const std::string large = "Invalid input: a and n must be from -2147483648 to 2147483647.\n";
  const std::string ended = "Input ended before a and n were read.\n";
  struct Case {
    const char* input;
    std::string out;
  };
  const Case cases[] = {
      {"10 3\n-1 2\n2 3\n", prompt + range + prompt + range + prompt + "Sn = 246"},
      // The rest of a line with a refused word is dropped.
      {"x 4\n2 3", prompt + word + prompt + "Sn = 246"},
      {"2 3.5 7\n2 3", prompt + word + prompt + "Sn = 246"},
      {"99999999999 1\n2 3", prompt + large + prompt + "Sn = 246"},
      {"5 3000000000 1\n2 3", prompt + large + prompt + "Sn = 246"},
      // A refused word at the end of its line takes no further line with it.
      {"x\n2 3\n", prompt + word + prompt + "Sn = 246"},
      {"2 x", prompt + word + prompt + ended},
      {"1 1000001 2 3", prompt + "n must not be greater than 1000000.\n" + prompt + "Sn = 246"},
      {"", prompt + ended},
      {"2", prompt + ended},
      {"10 3", prompt + range + prompt + ended},
      {"x", prompt + word + prompt + ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_repsum, c.input).out, suite::console(c.out));
  }
}

TEST(Repsum, LargestCountIsComputedInFull) {
  const std::string out = suite::run(EXE_repsum, "1 1000000").out;
  const std::string start = suite::console(prompt) + "Sn = 123456790123456790";
  ASSERT_EQ(out.size(), start.size() - 18 + 1000000);
  EXPECT_TRUE(out.starts_with(start));
}

// Adds the terms one by one as decimal text, the way one would by hand.
std::string sum_of_terms(int a, int n) {
  std::string sum = "0", term;
  for (int k = 0; k < n; ++k) {
    term += static_cast<char>('0' + a);
    std::string next;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(sum.size(), term.size()) || carry != 0; ++i) {
      const int digit = carry + (i < sum.size() ? sum[sum.size() - 1 - i] - '0' : 0) +
                        (i < term.size() ? term[term.size() - 1 - i] - '0' : 0);
      next.insert(next.begin(), static_cast<char>('0' + digit % 10));
      carry = digit / 10;
    }
    sum = next;
  }
  while (sum.size() > 1 && sum[0] == '0') sum.erase(0, 1);
  return sum;
}

TEST(Repsum, ColumnSumsAgreeWithAddingTheTerms) {
  for (int a = 0; a <= 9; ++a) {
    for (int n = 1; n <= 40; ++n) {
      SCOPED_TRACE("a = " + std::to_string(a) + ", n = " + std::to_string(n));
      EXPECT_EQ(repeated_digit_sum(a, n), sum_of_terms(a, n));
    }
  }
}

}  // namespace
