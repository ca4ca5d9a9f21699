// digitflip: the digits of a number below 100000 and the number reversed.
// The cases are in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Digitflip, ShowsDigitsFromTheHighestNonZeroPlace) {
  suite::expect_cases(EXE_digitflip, "digitflip", "digits");
}

TEST(Digitflip, RefusesAnythingElseWithOneMessage) {
  suite::expect_cases(EXE_digitflip, "digitflip", "refusal");
}

}  // namespace
