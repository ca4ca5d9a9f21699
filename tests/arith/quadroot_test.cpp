// quadroot: the two roots to two decimal places, or that there are none.
// The cases are in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Quadroot, PrintsRootsMinusSignFirst) {
  suite::expect_cases(EXE_quadroot, "quadroot", "roots");
}

TEST(Quadroot, NegativeDiscriminantHasNoRootsAndNoLineBreak) {
  suite::expect_cases(EXE_quadroot, "quadroot", "no real roots");
}

// x2 is 0/0, not a number, and the C library chooses whether "nan" has a
// minus sign: only the output's start and end are checked.
TEST(Quadroot, ZeroLeadingCoefficientPrintsInfiniteAndUndefinedRoots) {
  suite::for_each_case("quadroot", "zero leading coefficient",
                       [](const check::Case& c, const suite::Scratch& dir) {
    const std::string out = suite::expect_case(EXE_quadroot, c, dir).out;
    const std::string prompt = "please input the coefficient of the equation\n";
    EXPECT_TRUE(out.starts_with(suite::console(prompt + "Answer:\n\nx1 = -inf\nx2 = "))) << out;
    EXPECT_TRUE(out.ends_with(suite::console("nan\n"))) << out;
  });
}

TEST(Quadroot, RefusesBadInputWithOneMessage) {
  suite::expect_cases(EXE_quadroot, "quadroot", "refusal");
}

}  // namespace
