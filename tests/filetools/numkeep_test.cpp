// numkeep: typed integers saved to "<name>.txt" five to a line in fields of
// ten, read back and shown in the same layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "numbers.hpp"
#include "runner.hpp"

namespace {

using suite::listing;

const std::string ask_numbers = "请输入100个整数，输入-9999即停止.\n";
const std::string ask_name = "请输入需要保存的文本文件名:\n";

// One value right-aligned in its field of ten.
std::string field(int value) {
  const std::string digits = std::to_string(value);
  return std::string(10 - digits.size(), ' ') + digits;
}

// 1, 2, ..., count in the file layout (all fit their fields).
std::string counted(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += field(i);
    if (i % 5 == 0) text += '\n';
  }
  if (count % 5 != 0) text += '\n';
  return text;
}

std::string typed(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
  return text;
}

TEST(Numkeep, EndMarkerFirstSavesAnEmptyFileAndShowsNothing) {
  suite::Scratch dir;
  const auto r = suite::run(EXE_numkeep, "-9999\nempty\n", dir);
  EXPECT_EQ(r.out, ask_numbers + ask_name);
  EXPECT_EQ(dir.read("empty.txt"), "");
}

TEST(Numkeep, SavesAndShowsFiveToALine) {
  struct Case {
    int count;
    std::string file;
  };
  const Case cases[] = {
      {5, "         1         2         3         4         5\n"},
      {7, "         1         2         3         4         5\n         6         7\n"},
      {10, counted(10)},
      {1, "         1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    suite::Scratch dir;
    const auto r = suite::run(EXE_numkeep, typed(c.count) + "-9999\nlist\n", dir);
    EXPECT_EQ(dir.read("list.txt"), c.file);
    EXPECT_EQ(r.out, ask_numbers + ask_name + c.file);
  }
  EXPECT_EQ(counted(10).size(), 102u);
}

TEST(Numkeep, StopsAfterTheHundredthValueAndTakesTheRestOfItsLineAsTheName) {
  // The character after the 100th value is dropped; the rest of the line is
  // the name, "-9999" here.
  suite::Scratch dir;
  auto r = suite::run(EXE_numkeep, typed(100) + "-9999\n", dir);
  EXPECT_EQ(listing(dir), std::vector<std::string>{"-9999.txt"});
  EXPECT_EQ(dir.read("-9999.txt"), counted(100));
  EXPECT_EQ(r.out, ask_numbers + ask_name + counted(100));

  // Without anything after it on its line, the next line is the name.
  suite::Scratch dir2;
  std::string input = typed(100);
  input.back() = '\n';
  r = suite::run(EXE_numkeep, input + "hundred\n101 102\n", dir2);
  EXPECT_EQ(dir2.read("hundred.txt"), counted(100));
  EXPECT_EQ(r.out, ask_numbers + ask_name + counted(100));
}

TEST(Numkeep, NameIsUsedAsTypedWithTxtAdded) {
  struct Case {
    std::string line, file;
  };
  const Case cases[] = {
      {"data.txt", "data.txt.txt"},
      {"", ".txt"},
      {" two words", " two words.txt"},
      {std::string(95, 'n'), std::string(95, 'n') + ".txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    suite::Scratch dir;
    suite::run(EXE_numkeep, "7 -9999\n" + c.line + "\n", dir);
    EXPECT_EQ(listing(dir), std::vector<std::string>{c.file});
    EXPECT_EQ(dir.read(c.file), field(7) + "\n");
  }
}

TEST(Numkeep, EveryValueReadsBackAsItselfTenDigitValuesGetABlankOfTheirOwn) {
  // Ten-digit values would otherwise touch the value before them and read
  // back as one run of digits; a minus sign keeps negative ones apart.
  suite::Scratch dir;
  const auto r = suite::run(
      EXE_numkeep,
      "1 1000000000 2147483647 -1000000000 -2147483648\n-9998 -100000000 0 999999999 +12 -9999\nx\n",
      dir);
  const std::string file =
      "         1 1000000000 2147483647-1000000000-2147483648\n"
      "     -9998-100000000         0 999999999        12\n";
  EXPECT_EQ(dir.read("x.txt"), file);
  EXPECT_EQ(r.out, ask_numbers + ask_name + file);
}

TEST(Numkeep, SkipsWordsThatAreNotIntegersNamingEach) {
  suite::Scratch dir;
  const auto r = suite::run(
      EXE_numkeep, "abc 5 2147483648 -2147483649 12x - 0x1F 6\n-9999\nn\n", dir);
  EXPECT_EQ(r.out, ask_numbers + "“abc”不是32位整数，已跳过。\n" +
                       "“2147483648”不是32位整数，已跳过。\n" +
                       "“-2147483649”不是32位整数，已跳过。\n" +
                       "“12x”不是32位整数，已跳过。\n" + "“-”不是32位整数，已跳过。\n" +
                       "“0x1F”不是32位整数，已跳过。\n" + ask_name + field(5) + field(6) + "\n");
  EXPECT_EQ(dir.read("n.txt"), field(5) + field(6) + "\n");
}

TEST(Numkeep, EndOfInputEndsTheNumbersAndWithoutANameSavesNothing) {
  const std::string ended = "输入在文件名之前结束，未保存文件。\n";
  struct Case {
    std::string input, out, file, content;
  };
  const Case cases[] = {
      {"", ask_numbers + ask_name + ended, "", ""},
      {"1 2 3", ask_numbers + ask_name + ended, "", ""},
      {"1 2 -9999", ask_numbers + ask_name + ended, "", ""},
      {"1 2 -9999\n", ask_numbers + ask_name + ended, "", ""},
      {"1 2 abc", ask_numbers + "“abc”不是32位整数，已跳过。\n" + ask_name + ended, "", ""},
      // A last name line without its line break is still a name.
      {"1 2 -9999\nlast", ask_numbers + ask_name + field(1) + field(2) + "\n", "last.txt",
       field(1) + field(2) + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    EXPECT_EQ(suite::run(EXE_numkeep, c.input, dir).out, c.out);
    if (c.file.empty()) {
      EXPECT_TRUE(listing(dir).empty());
    } else {
      EXPECT_EQ(dir.read(c.file), c.content);
    }
  }
}

TEST(Numkeep, RefusesNamesItCannotUseAsTyped) {
  struct Case {
    std::string name, out;
  };
  const Case cases[] = {
      {std::string(96, 'n'), "文件名超过95个字符，未保存文件。\n"},
      {std::string("a\0b", 3), "文件名中含有空字符，未保存文件。\n"},
  };
  for (const auto& c : cases) {
    suite::Scratch dir;
    // A shorter name must not be mistaken for the long one.
    dir.write(std::string(95, 'n') + ".txt", "keep");
    dir.write("a.txt", "keep");
    EXPECT_EQ(suite::run(EXE_numkeep, "1 -9999\n" + c.name + "\n", dir).out,
              ask_numbers + ask_name + c.out);
    EXPECT_EQ(listing(dir).size(), 2u);
    EXPECT_EQ(dir.read("a.txt"), "keep");
    EXPECT_EQ(dir.read(std::string(95, 'n') + ".txt"), "keep");
  }
}

TEST(Numkeep, ReportsAFileThatCannotBeOpenedOrWritten) {
  suite::Scratch dir;
  std::filesystem::create_directory(dir / "sub.txt");
  std::filesystem::create_symlink("/dev/full", dir / "full.txt");
  struct Case {
    std::string name, out;
  };
  const Case cases[] = {
      {"sub", "sub.txt文件写打开失败！"},
      {"no/where", "no/where.txt文件写打开失败！"},
      {"full", "full.txt文件写入失败！\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_numkeep, "1 2 3 -9999\n" + c.name + "\n", dir).out,
              ask_numbers + ask_name + c.out);
  }
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"full.txt", "sub.txt"}));
}

TEST(Numkeep, ANameLinkedToADeviceThatNeverEndsIsReadBackOnlyToItsFirstWord) {
  // Writing to /dev/zero succeeds, and so does writing nothing to /dev/full;
  // reading either back gives zero bytes without end.
  suite::Scratch dir;
  std::filesystem::create_symlink("/dev/full", dir / "full.txt");
  std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
  const std::string zero_bytes = "文件中的“”不是32位整数，只读取它前面的整数。\n";
  EXPECT_EQ(suite::run(EXE_numkeep, "-9999\nfull\n", dir, 10000).out,
            ask_numbers + ask_name + "full.txt" + zero_bytes);
  EXPECT_EQ(suite::run(EXE_numkeep, "1 2 -9999\nzero\n", dir, 10000).out,
            ask_numbers + ask_name + "zero.txt" + zero_bytes);
}

// Reading a file back directly: files changed by hand, or not written by
// the program at all.
struct Loaded {
  load_result result;
  std::vector<int> values;
  std::string word;
};

Loaded load(const std::string& text) {
  suite::Scratch dir;
  dir.write("f.txt", text);
  int num2[max_numbers];
  int counts2 = -1;
  char word[word_size] = "unset";
  Loaded got;
  got.result = load_numbers((dir / "f.txt").c_str(), num2, &counts2, word);
  got.values.assign(num2, num2 + counts2);
  if (got.result == load_bad_word) got.word = word;
  return got;
}

TEST(NumkeepLoad, ReadsEveryIntegerUpToTheEndOfTheFile) {
  struct Case {
    std::string text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"", {}},
      {"\n \n\t", {}},
      {"         1         2", {1, 2}},
      {"1\n2\n\n  \n", {1, 2}},
      {"5-3-2147483648 2147483647", {5, -3, -2147483648, 2147483647}},
      {" 1000000000 1000000000\n", {1000000000, 1000000000}},
      {std::string(60, '0') + "5 -" + std::string(60, '0') + "7", {5, -7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Loaded got = load(c.text);
    EXPECT_EQ(got.result, load_read);
    EXPECT_EQ(got.values, c.values);
  }
}

TEST(NumkeepLoad, StopsAtAWordThatIsNotAnIntegerOrAfterAHundredValues) {
  struct Case {
    std::string text;
    load_result result;
    std::size_t count;
    std::string word;
  };
  const Case cases[] = {
      {"1 2 x 3\n", load_bad_word, 2, "x"},
      {"1 2 3x 4\n", load_bad_word, 3, "x"},
      {"7 99999999999 8\n", load_bad_word, 1, "99999999999"},
      {"7 -2147483649\n", load_bad_word, 1, "-2147483649"},
      {"7 -- 8", load_bad_word, 1, "--"},
      {"7 " + std::string(100, 'z'), load_bad_word, 1, std::string(36, 'z') + "..."},
      {"7 " + std::string(5000, '9') + " 8", load_bad_word, 1, std::string(36, '9') + "..."},
      {counted(100), load_read, 100, ""},
      {counted(100) + "101\n", load_too_many, 100, ""},
      {counted(100) + "oops\n", load_bad_word, 100, "oops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const Loaded got = load(c.text);
    EXPECT_EQ(got.result, c.result);
    ASSERT_EQ(got.values.size(), c.count);
    for (std::size_t i = 0; i < c.count && c.count == 100; ++i)
      EXPECT_EQ(got.values[i], static_cast<int>(i) + 1);
    EXPECT_EQ(got.word, c.word);
  }
}

TEST(NumkeepLoad, AMissingFileIsNotOpened) {
  suite::Scratch dir;
  int num2[max_numbers];
  int counts2 = 0;
  char word[word_size];
  EXPECT_EQ(load_numbers((dir / "none.txt").c_str(), num2, &counts2, word), load_not_opened);
}

}  // namespace
