// divscan: the exact least common multiple and the greatest common divisor
// of two positive numbers, and one message for anything else. The cases are
// in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Divscan, PrintsMultipleThenDivisor) { suite::expect_cases(EXE_divscan, "divscan", "pair"); }

TEST(Divscan, RefusesBadInputWithOneMessage) {
  suite::expect_cases(EXE_divscan, "divscan", "refusal");
}

}  // namespace
