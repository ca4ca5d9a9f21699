// fowls: the same four solutions on every run.
#include <gtest/gtest.h>

#include "runner.hpp"

namespace {

TEST(Fowls, PrintsTheFourSolutionsMostCocksFirst) {
  const std::string block1 = "choice 1:\ncock:        12\nhen:          4\nchicken:     84\n\n";
  const std::string block2 = "choice 2:\ncock:         8\nhen:         11\nchicken:     81\n\n";
  const std::string block3 = "choice 3:\ncock:         4\nhen:         18\nchicken:     78\n\n";
  const std::string block4 = "choice 4:\ncock:         0\nhen:         25\nchicken:     75\n\n";
  EXPECT_EQ(suite::run(EXE_fowls, "").out, suite::console(block1 + block2 + block3 + block4));
}

}  // namespace
