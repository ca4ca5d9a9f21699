// strcut: deletes n characters of a word from its k-th character on.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "delete.hpp"
#include "runner.hpp"

namespace {

const std::string prompt_word = "Please input a string:\n";
const std::string prompt_k = "Which character do you want to begin to delete:\n";
const std::string prompt_n = "How many characters do you want to delete:\n";
const std::string prompts = prompt_word + prompt_k + prompt_n;

std::string result(const std::string& word) {
  return suite::console(prompts + "The new string is:\n" + word + "\n");
}

TEST(Strcut, DeletesFromAbcdefgh) {
  struct Case {
    const char* k;
    const char* n;
    const char* left;
  };
  const Case cases[] = {
      {"2", "2", "adefgh"},       {"2", "4", "afgh"},
      {"1", "7", "h"},            {"3", "6", "ab"},
      {"8", "1", "abcdefg"},      {"1", "8", ""},
      {"9", "1", "abcdefgh"},     {"3", "0", "abcdefgh"},
      {"3", "-2", "abcdefgh"},    {"2", "2147483647", "a"},
      {"1", "2147483647", ""},    {"2147483647", "2147483647", "abcdefgh"},
      {"8", "-2147483648", "abcdefgh"}, {"2147483647", "-2147483648", "abcdefgh"},
      {"+2", "+2", "adefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("k ") + c.k + ", n " + c.n);
    const std::string input = std::string("abcdefgh\n") + c.k + "\n" + c.n + "\n";
    EXPECT_EQ(suite::run(EXE_strcut, input).out, result(c.left));
  }
}

TEST(Strcut, KeepsBytesAndTakesTheLongestWord) {
  EXPECT_EQ(suite::run(EXE_strcut, "  中文\xff字\t3 2").out, result("中\xff字"));
  const std::string word = std::string(999, 'a') + "z";
  EXPECT_EQ(suite::run(EXE_strcut, word + " 1 999\n").out, result("z"));
  EXPECT_EQ(suite::run(EXE_strcut, word + " 1000 1\n").out, result(std::string(999, 'a')));
}

TEST(Strcut, RefusesBadInput) {
  const std::string bad_k = "Invalid input: k must be a whole number.\n";
  const std::string wide_k = "Invalid input: k must be from -2147483648 to 2147483647.\n";
  const std::string bad_n = "Invalid input: n must be a whole number.\n";
  const std::string wide_n = "Invalid input: n must be from -2147483648 to 2147483647.\n";
  const std::string low_k = "k must be at least 1: the first character is at position 1.\n";
  struct Case {
    const char* what;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"empty input", "", prompt_word + "Input ended before the string was read.\n"},
      {"word too long", std::string(1001, 'a') + " 1 1\n",
       prompt_word + "The string is too long: at most 1000 characters are allowed.\n"},
      {"zero byte in the word", std::string("ab\0c 1 1\n", 9),
       prompt_word + "The string must not hold a zero byte.\n"},
      {"k missing", "abc\n", prompt_word + prompt_k + "Input ended before k was read.\n"},
      {"n missing", "abc 2\n", prompts + "Input ended before n was read.\n"},
      {"k of 0", "abc 0 1\n", prompt_word + prompt_k + low_k},
      {"k of -3", "abc -3 1\n", prompt_word + prompt_k + low_k},
      {"k of the smallest integer", "abc -2147483648 1\n", prompt_word + prompt_k + low_k},
      {"word for k", "abc two 1\n", prompt_word + prompt_k + bad_k},
      {"k with trailing letters", "abc 2x 1\n", prompt_word + prompt_k + bad_k},
      {"sign alone for k", "abc - 1\n", prompt_word + prompt_k + bad_k},
      {"20-digit k", "abc 12345678901234567890 1\n", prompt_word + prompt_k + wide_k},
      {"k one past the largest", "abc 2147483648 1\n", prompt_word + prompt_k + wide_k},
      {"20-digit k with a letter", "abc 12345678901234567890x 1\n", prompt_word + prompt_k + bad_k},
      {"word for n", "abc 1 x\n", prompts + bad_n},
      {"20-digit n", "abc 1 -12345678901234567890\n", prompts + wide_n},
      {"n one below the smallest", "abc 1 -2147483649\n", prompts + wide_n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_strcut, c.input).out, suite::console(c.output));
  }
}

// The word in a buffer of exactly its own size, so that a read or write past
// its terminator shows under the address sanitizer; compared with the word
// kept from positions before k and from k + n on.
TEST(Strcut, DeleteCharsMatchesTheRuleForEveryStartAndCount) {
  const std::string word = "abcdef";
  const int counts[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, INT_MAX};
  const int starts[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, INT_MAX};
  for (std::size_t len = 0; len <= word.size(); ++len) {
    for (const int k : starts) {
      for (const int n : counts) {
        const std::string before = word.substr(0, len);
        SCOPED_TRACE("word " + before + ", k " + std::to_string(k) + ", n " + std::to_string(n));
        std::string expected;
        for (std::size_t i = 0; i < len; ++i) {
          const auto pos = static_cast<std::int64_t>(i) + 1;
          const bool past_end = std::int64_t{k} + n > static_cast<std::int64_t>(len);
          const bool gone = k >= 1 && pos >= k && (past_end || pos < std::int64_t{k} + n);
          if (!gone) expected += before[i];
        }
        auto buf = std::make_unique<char[]>(len + 1);
        before.copy(buf.get(), len);
        buf[len] = '\0';
        delete_chars(buf.get(), k, n);
        EXPECT_EQ(std::string(buf.get()), expected);
      }
    }
  }
}

}  // namespace
