// triangle reads nothing and prints the same eight rows on every run. The
// case is in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Triangle, PrintsEightRowsOfAlternateCellsCentredOnTheMiddleColumn) {
  suite::expect_cases(EXE_triangle, "triangle", "output");
}

}  // namespace
