// gcdpair: the greatest common divisor and the exact least common multiple
// of two positive numbers, and one message for anything else. The cases are
// in its case list; the multiple of the largest numbers is checked on its
// function.
#include <gtest/gtest.h>

#include "case_list.hpp"
#include "divisor.hpp"

namespace {

TEST(Gcdpair, PrintsDivisorThenMultiple) { suite::expect_cases(EXE_gcdpair, "gcdpair", "pair"); }

TEST(Gcdpair, MultipleIsExactForTheLargestNumbers) {
  EXPECT_EQ(min_multiple(2147483647, 2147483646, 1), 4611686011984936962);
  EXPECT_EQ(min_multiple(2147483647, 2147483647, 2147483647), 2147483647);
}

TEST(Gcdpair, RefusesBadInputWithOneMessage) {
  suite::expect_cases(EXE_gcdpair, "gcdpair", "refusal");
}

}  // namespace
