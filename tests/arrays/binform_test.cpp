// binform prints the binary digits of a number, or a negative number whole,
// and refuses anything that is no decimal 32-bit integer with one message.
// The cases are in its case list.
#include <gtest/gtest.h>

#include "case_list.hpp"

namespace {

TEST(Binform, PrintsDigitsMostSignificantFirstAndNegativesWhole) {
  suite::expect_cases(EXE_binform, "binform", "digits");
}

// A number that is no decimal 32-bit integer, or none at all, gets one
// message after the prompt and nothing else is done.
TEST(Binform, RefusesANumberThatIsNoWholeNumberWithOneMessage) {
  suite::expect_cases(EXE_binform, "binform", "refusal");
}

}  // namespace
