// repsum: Sn = a + aa + aaa + ..., exact for every count, asking again until
// the digit is valid. The program's cases are in its case list; the column
// sums are checked against adding the terms one by one.
#include <gtest/gtest.h>

#include <algorithm>

#include "case_list.hpp"
#include "sum.hpp"

namespace {

TEST(Repsum, PrintsTheExactSumWithoutLineBreak) {
  suite::expect_cases(EXE_repsum, "repsum", "sum");
}

TEST(Repsum, AsksAgainUntilTheDigitIsValid) {
  suite::expect_cases(EXE_repsum, "repsum", "asking again");
}

// A million digits: compared here, to tell where they differ rather than
// print them all.
TEST(Repsum, LargestCountIsComputedInFull) {
  suite::for_each_case("repsum", "largest count", [](const check::Case& c, const suite::Scratch& dir) {
    const std::string out = suite::run(EXE_repsum, c.input, dir).out;
    const std::string want = suite::console(c.out);
    EXPECT_EQ(out.size(), want.size());
    const auto at = static_cast<std::size_t>(
        std::mismatch(out.begin(), out.end(), want.begin(), want.end()).first - out.begin());
    EXPECT_TRUE(out == want) << "they differ from byte " << at << ": \"" << out.substr(at, 20)
                             << "\" where \"" << want.substr(at, 20) << "\" is expected";
  });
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
