// distinct reads nothing and prints the same text on every run.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

TEST(Distinct, PrintsOneCopyOfEachValueAscendingWithNoFinalLineBreak) {
  EXPECT_EQ(suite::run(EXE_distinct, "").out,
            suite::console("This is the new array:\n"
                           "13 24 35 46 57 68 79 88 99 "));
}

}  // namespace
