// fowls: the same four solutions on every run. The case is in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Fowls, PrintsTheFourSolutionsMostCocksFirst) {
  suite::expect_cases(EXE_fowls, "fowls", "output");
}

}  // namespace
