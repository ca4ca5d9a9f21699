// primetab reads nothing and prints the same text on every run.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

TEST(Primetab, PrintsTheTwentyFivePrimesBelowOneHundredTenToALine) {
  EXPECT_EQ(suite::run(EXE_primetab, "").out,
            suite::console("2    3    5    7    11   13   17   19   23   29   \n"
                           "31   37   41   43   47   53   59   61   67   71   \n"
                           "73   79   83   89   97   \n"
                           "are primes\n"));
}

}  // namespace
