// quadroot: the two roots to two decimal places, or that there are none.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

const std::string prompt = "please input the coefficient of the equation\n";

TEST(Quadroot, PrintsRootsMinusSignFirst) {
  const struct {
    const char* input;
    const char* x1;
    const char* x2;
  } cases[] = {
      {"1 -3 2", "1.00", "2.00"},   {"-1 3 -2", "2.00", "1.00"}, {"1 2 1", "-1.00", "-1.00"},
      {"1 0 0", "-0.00", "0.00"},   {"1 0 -2", "-1.41", "1.41"}, {"2.5\n-1e1\n0.5", "0.05", "3.95"},
      {"1 -0.005 0", "0.00", "0.01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suite::run(EXE_quadroot, c.input).out,
              prompt + "Answer:\n\nx1 = " + c.x1 + "\nx2 = " + c.x2 + "\n")
        << c.input;
  }
}

TEST(Quadroot, NegativeDiscriminantHasNoRootsAndNoLineBreak) {
  for (const char* input : {"1 0 1", "1 1 1", "-1 0 -1"}) {
    EXPECT_EQ(suite::run(EXE_quadroot, input).out, prompt + "the equation has no real roots")
        << input;
  }
}

TEST(Quadroot, ZeroLeadingCoefficientPrintsInfiniteAndUndefinedRoots) {
  const std::string out = suite::run(EXE_quadroot, "0 1 1").out;
  ASSERT_EQ(out.rfind(prompt + "Answer:\n\nx1 = -inf\nx2 = ", 0), 0u) << out;
  EXPECT_NE(out.find("nan\n", prompt.size()), std::string::npos) << out;
}

TEST(Quadroot, RefusesBadInputWithOneMessage) {
  const std::string ended = "Input ended before three coefficients were read.\n";
  const std::string word = "Invalid input: each coefficient must be a number.\n";
  const struct {
    const char* input;
    const std::string& message;
  } cases[] = {
      {"", ended}, {"1 2", ended}, {"1 x 2", word}, {"1 2 3abc", word}, {"1,0 2 3", word},
  };
  const std::string huge = "1 2 " + std::string(100000, '7');
  for (const auto& c : cases) {
    EXPECT_EQ(suite::run(EXE_quadroot, c.input).out, prompt + c.message) << c.input;
  }
  EXPECT_EQ(suite::run(EXE_quadroot, huge).out, prompt + word);
}

}  // namespace
