// quadroot: the two roots to two decimal places, or that there are none.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

const std::string prompt = "please input the coefficient of the equation\n";

TEST(Quadroot, PrintsRootsMinusSignFirst) {
  struct Case {
    std::string input;
    const char* x1;
    const char* x2;
  };
  const Case cases[] = {
      {"1 -3 2", "1.00", "2.00"},
      {"-1 3 -2", "2.00", "1.00"},
      {"1 2 1", "-1.00", "-1.00"},
      {"1 0 0", "-0.00", "0.00"},
      {"1 0 -2", "-1.41", "1.41"},
      {"2.5\n-1e1\n0.5", "0.05", "3.95"},
      {"1 -0.005 0", "0.00", "0.01"},
      // The longest coefficient word that is read.
      {"1 2 " + std::string(4096, '0'), "-2.00", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(suite::run(EXE_quadroot, c.input).out,
              suite::console(prompt + "Answer:\n\nx1 = " + c.x1 + "\nx2 = " + c.x2 + "\n"));
  }
}

TEST(Quadroot, NegativeDiscriminantHasNoRootsAndNoLineBreak) {
  for (const char* input : {"1 0 1", "1 1 1", "-1 0 -1"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(suite::run(EXE_quadroot, input).out,
              suite::console(prompt + "the equation has no real roots"));
  }
}

TEST(Quadroot, ZeroLeadingCoefficientPrintsInfiniteAndUndefinedRoots) {
  const std::string out = suite::run(EXE_quadroot, "0 1 1").out;
  ASSERT_TRUE(out.starts_with(suite::console(prompt + "Answer:\n\nx1 = -inf\nx2 = "))) << out;
  EXPECT_TRUE(out.ends_with(suite::console("nan\n"))) << out;
}

TEST(Quadroot, RefusesBadInputWithOneMessage) {
  const std::string ended = "Input ended before three coefficients were read.\n";
  const std::string word = "Invalid input: each coefficient must be a number.\n";
  const std::string too_long = "A coefficient is too long: at most 4096 characters are allowed.\n";
  struct Case {
    std::string input;
    const std::string& message;
  };
  const Case cases[] = {
      {"", ended},
      {"1 2", ended},
      {"1 x 2", word},
      {"1 2 3abc", word},
      {"1,0 2 3", word},
      {"1 2 " + std::string(4097, '0'), too_long},
      {"1 2 " + std::string(10000000, '7'), too_long},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(suite::run(EXE_quadroot, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
