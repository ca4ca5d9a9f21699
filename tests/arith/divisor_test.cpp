// divscan and gcdpair: the greatest common divisor and the exact least
// common multiple of two positive numbers, and refusal of anything else.
#include <gtest/gtest.h>

#include "divisor.hpp"
#include "runner.hpp"

namespace {

// One row serves both programs, which print the two results in opposite orders. The results are
// held as text because they are compared with printed output.
struct Pair {
  const char* input;
  const char* lcm;
  const char* gcd;
};

// 46340 is the largest number whose square (2147395600) fits in a signed 32-bit int; 46341 squared
// is 2147488281, which does not. The rows on either side of that edge give the number itself as
// the multiple.
const Pair pairs[] = {
    {"12 18", "36", "6"},
    {"18 12", "36", "6"},
    {"7 7", "7", "7"},
    {"1 9", "9", "1"},
    {"4 9", "36", "1"},
    {"5 35", "35", "5"},
    {"46340 46340", "46340", "46340"},
    {"30000\n40000\n", "120000", "10000"},
    // Products beyond the 32-bit range still give the true multiple.
    {"50000 50000", "50000", "50000"},
    {"46341 46341", "46341", "46341"},
    {"65536 2147483647", "140737488289792", "1"},
    {"2147483646 1073741823", "2147483646", "1073741823"},
};

TEST(Divscan, PrintsMultipleThenDivisor) {
  for (const Pair& p : pairs) {
    // The whole output is compared, prompt included. EXPECT_EQ lets the loop go on after a
    // mismatch, and the streamed input tells which row failed.
    EXPECT_EQ(suite::run(EXE_divscan, p.input).out,
              std::string("please input two numbers\n") + "这两个数的最小公倍数为" + p.lcm +
                  "\n这两个数的最大公约数为" + p.gcd + "\n")
        << p.input;
  }
}

TEST(Gcdpair, PrintsDivisorThenMultiple) {
  for (const Pair& p : pairs) {
    EXPECT_EQ(suite::run(EXE_gcdpair, p.input).out,
              std::string("Please input two numbers:\n") +
                  "The grestest common divisor of the the two numbers is:\n" + p.gcd +
                  "\nThe lowest common multiple of the two numbers is:\n" + p.lcm + "\n")
        << p.input;
  }
}

// Calls the function directly, with the divisor as third argument. Neighbouring numbers share no
// factor, so 1 is passed and the multiple is the full product, which needs 64 bits.
TEST(Gcdpair, MultipleIsExactForTheLargestNumbers) {
  EXPECT_EQ(min_multiple(2147483647, 2147483646, 1), 4611686011984936962);
  EXPECT_EQ(min_multiple(2147483647, 2147483647, 2147483647), 2147483647);
}

struct BadInput {
  const char* input;
  const char* divscan_message;
  const char* gcdpair_message;
};

// The word messages also cover decimal numbers too large for 32 bits; the sign messages are for
// numbers that fit but are zero or negative.
const char* const ended_zh = "输入不完整：需要两个正整数\n";
const char* const ended_en = "Input ended before two numbers were read.\n";
const char* const word_zh = "输入无效：需要两个 32 位正整数\n";
const char* const word_en = "Invalid input: two whole numbers from 1 to 2147483647 are expected.\n";
const char* const sign_zh = "两个数都必须是正整数\n";
const char* const sign_en = "Both numbers must be positive.\n";

// The limits differ by sign: 2147483648 is one past the largest int and gets the word message,
// while -2147483648 still fits and gets the sign message.
const BadInput bad_inputs[] = {
    {"", ended_zh, ended_en},
    {"  \n", ended_zh, ended_en},
    {"12", ended_zh, ended_en},
    {"abc 5", word_zh, word_en},
    {"12 18x", word_zh, word_en},
    {"12 -", word_zh, word_en},
    {"12345678901234567890 5", word_zh, word_en},
    {"5 2147483648", word_zh, word_en},
    {"0 5", sign_zh, sign_en},
    {"5 0", sign_zh, sign_en},
    {"-4 6", sign_zh, sign_en},
    {"6 -2147483648", sign_zh, sign_en},
};

// Exact equality also proves that no result line follows the message.
TEST(Divscan, RefusesBadInputWithOneMessage) {
  for (const BadInput& b : bad_inputs) {
    EXPECT_EQ(suite::run(EXE_divscan, b.input).out,
              std::string("please input two numbers\n") + b.divscan_message)
        << b.input;
  }
}

TEST(Gcdpair, RefusesBadInputWithOneMessage) {
  for (const BadInput& b : bad_inputs) {
    EXPECT_EQ(suite::run(EXE_gcdpair, b.input).out,
              std::string("Please input two numbers:\n") + b.gcdpair_message)
        << b.input;
  }
}

}  // namespace
