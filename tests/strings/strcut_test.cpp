// strcut: deletes n characters of a word from its k-th character on. The
// whole runs' cases are in its case list; the deletion is also called
// directly here.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "case_list.hpp"
#include "delete.hpp"

namespace {

TEST(Strcut, DeletesFromAbcdefgh) { suite::expect_cases(EXE_strcut, "strcut", "deletion"); }

TEST(Strcut, KeepsBytesAndTakesTheLongestWord) {
  suite::expect_cases(EXE_strcut, "strcut", "bytes and length");
}

TEST(Strcut, RefusesBadInput) { suite::expect_cases(EXE_strcut, "strcut", "refusal"); }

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
