// chartab: the same table of the printable characters on every run. The
// case, the whole table spelled out, is in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Chartab, PrintsPrintableCharactersFiveToARowAfterAShortFirstRow) {
  suite::expect_cases(EXE_chartab, "chartab", "output");
}

}  // namespace
