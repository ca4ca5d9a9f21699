// subsetchk: s2 is s1's subset when it occurs in s1 as an unbroken run of
// the same bytes. The cases are in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Subsetchk, PrintsExactlyOneAnswer) {
  suite::expect_cases(EXE_subsetchk, "subsetchk", "answer");
}

TEST(Subsetchk, RefusesMissingAndOverlongWords) {
  suite::expect_cases(EXE_subsetchk, "subsetchk", "refusal");
}

}  // namespace
