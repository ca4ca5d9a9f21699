// A number that is no decimal 32-bit integer, or none at all, gets one
// message after the prompt and nothing else is done.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace {

// Two programs are fed the same bad inputs, and the whole output must equal the prompt followed by
// one message, so a single extra byte fails the test. Each record pairs a program with its own
// wording of the prompt and of two messages: one for text that is not an accepted number, the
// other for input that ends before any text but blanks is found.
struct program {
  const char* exe;
  std::string prompt, invalid, ended;
};

const program randsort = {EXE_randsort, "Please input how many numbers do you want to sort:\n",
                          "Invalid input: the count must be a whole number from -2147483648 to "
                          "2147483647.\n",
                          "Input ended before a count was read.\n"};
const program binform = {EXE_binform, "Please input a number:\n",
                         "Invalid input: a whole number from -2147483648 to 2147483647 is "
                         "expected.\n",
                         "Input ended before a number was read.\n"};

TEST(BadInput, IsRefusedWithOneMessage) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the last two inputs. Without it "5\0\n" would be cut
  // to "5", a valid number.
  const std::string invalid[] = {"abc\n",        "12abc\n",        "3.5\n",
                                 "0x10\n",       "+\n",            "-\n",
                                 "--4\n",        "1,000\n",        "2147483648\n",
                                 "-2147483649\n", "99999999999999999999999\n",
                                 "\xff\n",       "7\xff\n",        "\0 5\n"s,
                                 "5\0\n"s};
  for (const program* p : {&randsort, &binform}) {
    for (const std::string& input : invalid) {
      EXPECT_EQ(suite::run(p->exe, input).out, p->prompt + p->invalid) << p->exe << " " << input;
    }
    for (const char* input : {"", "\n", "  \n\t \n"}) {
      EXPECT_EQ(suite::run(p->exe, input).out, p->prompt + p->ended) << p->exe << " [" << input
                                                                     << "]";
    }
  }
}

}  // namespace
