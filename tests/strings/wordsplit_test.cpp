// wordsplit: each blank, comma, semicolon and full stop of the line becomes
// one line break; every other byte is printed as it came.
#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

namespace {

const std::string prompt = "Please input a sentence:\n";

TEST(Wordsplit, EachSeparatorGivesOneLineBreak) {
  struct Case {
    const char* what;
    std::string input;
    std::string words;  // what follows the prompt
  };
  const Case cases[] = {
      {"four words and a full stop", "I am a student.\n", "I\nam\na\nstudent\n\n"},
      {"comma and blank", "one, two\n", "one\n\ntwo\n"},
      {"semicolons and full stops", "a;b.c;d\n", "a\nb\nc\nd\n"},
      {"run of blanks", "x   y\n", "x\n\n\ny\n"},
      {"leading separator", " lead\n", "\nlead\n"},
      {"trailing separator", "trail;\n", "trail\n\n"},
      {"empty line", "\n", "\n"},
      {"only blanks", "   \n", "\n\n\n\n"},
      {"other punctuation, tabs and digits stay", "a\tb!c?d:e9\n", "a\tb!c?d:e9\n"},
      {"GBK text", "你好,世界。 再见\n", "你好\n世界。\n再见\n"},
      {"any byte value, a carriage return and a zero byte",
       std::string("x\xff" "y\r\0z\n", 7), std::string("x\xff" "y\r\0z\n", 7)},
      {"last line without a line break", "last words", "last\nwords\n"},
      {"only the first line is read", "a b\nc d\n", "a\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_wordsplit, c.input).out, suite::console(prompt + c.words));
  }
}

TEST(Wordsplit, TakesALineOfExactlyTheLongestLength) {
  std::string line(1000, 'w');
  line[499] = ' ';
  const std::string expected =
      suite::console(prompt + std::string(499, 'w') + "\n" + std::string(500, 'w') + "\n");
  EXPECT_EQ(suite::run(EXE_wordsplit, line + "\n").out, expected);
  EXPECT_EQ(suite::run(EXE_wordsplit, line).out, expected);
}

TEST(Wordsplit, RefusesWhatItCannotSplit) {
  struct Case {
    const char* what;
    std::string input;
    std::string message;  // what follows the prompt
  };
  const Case cases[] = {
      {"empty input", "", "Input ended before the sentence was read.\n"},
      {"line one character too long", std::string(1001, 'w') + "\n",
       "The sentence is too long: at most 1000 characters are allowed.\n"},
      {"long line without a line break", std::string(5000, 'w'),
       "The sentence is too long: at most 1000 characters are allowed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(suite::run(EXE_wordsplit, c.input).out, suite::console(prompt + c.message));
  }
}

}  // namespace
