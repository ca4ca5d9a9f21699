// subsetchk: s2 is s1's subset when it occurs in s1 as an unbroken run of
// the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace {

const std::string prompt1 = "Please input string s1:\n";
const std::string prompt2 = "Please input string s2:\n";
const std::string yes = "s2 is s1's subset\n";
const std::string no = "s2 is not s1's subset\n";

TEST(Subsetchk, PrintsExactlyOneAnswer) {
  struct Case {
    const char* what;
    std::string input;
    std::string answer;  // what follows both prompts
  };
  const Case cases[] = {
      {"run in the middle", "abcde bcd\n", yes},
      {"characters present but not side by side", "abcde ace\n", no},
      {"equal words", "abc abc\n", yes},
      {"s2 longer", "ab abc\n", no},
      {"partial match, then a match at the next start", "aab ab\n", yes},
      {"match at the last start", "xyzab ab\n", yes},
      {"one character present", "hello l\n", yes},
      {"one character absent", "hello z\n", no},
      {"case differs", "ABC b\n", no},
      {"s2 matching only past the end of s1", std::string("xab ab\0\n", 8), no},
      {"words on separate lines after white space", "\t abcde\r\n\n  cde\n", yes},
      {"GBK text", "中文字符 字符\n", yes},
      {"any byte value", "a\xff\x80z \xff\x80\n", yes},
      {"a zero byte is a character of the word", std::string("a\0b b\n", 6), yes},
      {"a zero byte in s2 must match too", std::string("ab a\0\n", 6), no},
      {"words of the longest length",
       std::string(99, 'a') + "b " + std::string(100, 'a') + "\n", no},
      {"longest s1, s2 at its end", std::string(99, 'a') + "b ab", yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_subsetchk, c.input).out, suite::console(prompt1 + prompt2 + c.answer));
  }
}

TEST(Subsetchk, RefusesMissingAndOverlongWords) {
  struct Case {
    const char* what;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"empty input", "", prompt1 + "Input ended before s1 was read.\n"},
      {"only white space", " \n\t\n", prompt1 + "Input ended before s1 was read.\n"},
      {"s2 missing", "abc\n", prompt1 + prompt2 + "Input ended before s2 was read.\n"},
      {"s1 too long", std::string(101, 'a') + " a\n",
       prompt1 + "s1 is too long: at most 100 characters are allowed.\n"},
      {"s2 too long", "a " + std::string(101, 'a') + "\n",
       prompt1 + prompt2 + "s2 is too long: at most 100 characters are allowed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_subsetchk, c.input).out, suite::console(c.output));
  }
}

}  // namespace
