// distinct reads nothing and prints the same text on every run. The case is
// in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Distinct, PrintsOneCopyOfEachValueAscendingWithNoFinalLineBreak) {
  suite::expect_cases(EXE_distinct, "distinct", "output");
}

}  // namespace
