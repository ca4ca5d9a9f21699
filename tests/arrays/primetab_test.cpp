// primetab reads nothing and prints the same text on every run. The case is
// in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Primetab, PrintsTheTwentyFivePrimesBelowOneHundredTenToALine) {
  suite::expect_cases(EXE_primetab, "primetab", "output");
}

}  // namespace
