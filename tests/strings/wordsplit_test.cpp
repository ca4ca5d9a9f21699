// wordsplit: each blank, comma, semicolon and full stop of the line becomes
// one line break; every other byte is printed as it came. The cases are in
// its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Wordsplit, EachSeparatorGivesOneLineBreak) {
  suite::expect_cases(EXE_wordsplit, "wordsplit", "separators");
}

TEST(Wordsplit, TakesALineOfExactlyTheLongestLength) {
  suite::expect_cases(EXE_wordsplit, "wordsplit", "longest line");
}

TEST(Wordsplit, RefusesWhatItCannotSplit) {
  suite::expect_cases(EXE_wordsplit, "wordsplit", "refusal");
}

}  // namespace
