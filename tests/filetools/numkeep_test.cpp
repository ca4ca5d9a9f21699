// numkeep: typed integers saved to "<name>.txt" five to a line in fields of
// ten, read back and shown in the same layout. The file is written in text
// mode, so it is compared as console text is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "numbers.hpp"
#include "runner.hpp"

namespace {

using suite::console;
using suite::listing;

const std::string ask_numbers = "请输入100个整数，输入-9999即停止.\n";
const std::string ask_name = "请输入需要保存的文本文件名:\n";
const std::string asked = ask_numbers + ask_name;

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

TEST(Numkeep, SavesAndShowsFiveToALine) {
  struct Case {
    int count;
    std::string file;
  };
  const Case cases[] = {
      // -9999 first: an empty file, and nothing shown after the name prompt.
      {0, ""},
      {1, "         1\n"},
      {5, "         1         2         3         4         5\n"},
      {7, "         1         2         3         4         5\n         6         7\n"},
      {10, counted(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    suite::Scratch dir;
    const auto r = suite::run(EXE_numkeep, typed(c.count) + "-9999\nlist\n", dir);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"list.txt"});
    EXPECT_EQ(dir.read("list.txt"), console(c.file));
    EXPECT_EQ(r.out, console(asked + c.file));
  }
  EXPECT_EQ(counted(10).size(), 102u);
}

TEST(Numkeep, StopsAfterTheHundredthValueAndTakesTheRestOfItsLineAsTheName) {
  struct Case {
    std::string name, input, file;
  };
  std::string on_its_own_line = typed(100);
  on_its_own_line.back() = '\n';
  const Case cases[] = {
      // The character after the 100th value is dropped; the rest of the
      // line is the name, "-9999" here.
      {"-9999 after the hundredth", typed(100) + "-9999\n", "-9999.txt"},
      // Without anything after it on its line, the next line is the name.
      {"hundredth ends its line", on_its_own_line + "hundred\n101 102\n", "hundred.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    const auto r = suite::run(EXE_numkeep, c.input, dir);
    EXPECT_EQ(listing(dir), std::vector<std::string>{c.file});
    EXPECT_EQ(dir.read(c.file), console(counted(100)));
    EXPECT_EQ(r.out, console(asked + counted(100)));
  }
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
    EXPECT_EQ(dir.read(c.file), console(field(7) + "\n"));
  }
}

// A name typed in Chinese names the file by the bytes typed (GBK). The
// WebAssembly programs read a file name as GBK text, and under node the file
// is then named by those characters, which Linux keeps in UTF-8.
TEST(Numkeep, AChineseNameNamesTheFileAsTyped) {
  SKIP_FOR_WINDOWS_PROGRAMS("a Windows program's file names are in the system's code page");
  suite::Scratch dir;
  suite::run(EXE_numkeep, "7 -9999\n成绩\n", dir);
#if defined(SUITE_WASM_PROGRAMS)
  const std::string name = reinterpret_cast<const char*>(u8"成绩.txt");
#else
  const std::string name = "成绩.txt";
#endif
  EXPECT_EQ(listing(dir), std::vector<std::string>{name});
  EXPECT_EQ(dir.read(name), console(field(7) + "\n"));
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
  EXPECT_EQ(dir.read("x.txt"), console(file));
  EXPECT_EQ(r.out, console(asked + file));
}

TEST(Numkeep, SkipsTypedWordsThatAreNotIntegersNamingEach) {
  const std::string not_integer = "”不是整数，已跳过。\n";
  const std::string out_of_range = "”超出-2147483648到2147483647的范围，已跳过。\n";
  struct Case {
    std::string word, message;
  };
  const Case cases[] = {
      {"abc", "“abc" + not_integer},
      {"12x", "“12x" + not_integer},
      {"-", "“-" + not_integer},
      {"0x1F", "“0x1F" + not_integer},
      {"5.0", "“5.0" + not_integer},
      {"2147483648", "“2147483648" + out_of_range},
      {"-2147483649", "“-2147483649" + out_of_range},
      {std::string(5000, '9'), "“" + std::string(64, '9') + "..." + out_of_range},
      {std::string(100, 'z'), "“" + std::string(64, 'z') + "..." + not_integer},
      // Cut short on a whole GBK character.
      {std::string(63, 'a') + "中文", "“" + std::string(63, 'a') + "..." + not_integer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    suite::Scratch dir;
    const auto r = suite::run(EXE_numkeep, "5 " + c.word + " 6\n-9999\nn\n", dir);
    const std::string shown = field(5) + field(6) + "\n";
    EXPECT_EQ(r.out, console(ask_numbers + c.message + ask_name + shown));
    EXPECT_EQ(dir.read("n.txt"), console(shown));
  }
}

TEST(Numkeep, EndOfInputEndsTheNumbersAndWithoutANameSavesNothing) {
  const std::string ended = "输入在读到文件名之前结束，未保存文件。\n";
  struct Case {
    std::string input, out, file, content;
  };
  const Case cases[] = {
      {"", asked + ended, "", ""},
      {"1 2 3", asked + ended, "", ""},
      {"1 2 -9999", asked + ended, "", ""},
      {"1 2 -9999\n", asked + ended, "", ""},
      {"1 2 abc", ask_numbers + "“abc”不是整数，已跳过。\n" + ask_name + ended, "", ""},
      // A last name line without its line break is still a name.
      {"1 2 -9999\nlast", asked + field(1) + field(2) + "\n", "last.txt",
       field(1) + field(2) + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    EXPECT_EQ(suite::run(EXE_numkeep, c.input, dir).out, console(c.out));
    if (c.file.empty()) {
      EXPECT_TRUE(listing(dir).empty());
    } else {
      EXPECT_EQ(dir.read(c.file), console(c.content));
    }
  }
}

TEST(Numkeep, RefusesNamesItCannotUseAsTyped) {
  struct Case {
    std::string name, out;
  };
  const Case cases[] = {
      {std::string(96, 'n'), "文件名太长：最多允许95个字符，未保存文件。\n"},
      {std::string("a\0b", 3), "文件名中含有空字符，未保存文件。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    // A shorter name must not be mistaken for the long one.
    dir.write(std::string(95, 'n') + ".txt", "keep");
    dir.write("a.txt", "keep");
    EXPECT_EQ(suite::run(EXE_numkeep, "1 -9999\n" + c.name + "\n", dir).out,
              console(asked + c.out));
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
              console(asked + c.out));
  }
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"full.txt", "sub.txt"}));
}

TEST(Numkeep, ANameLinkedToADeviceThatNeverEndsIsReadBackOnlyToItsFirstWord) {
  // Writing to /dev/zero succeeds, and so does writing nothing to /dev/full;
  // reading either back gives zero bytes without end, shown up to the
  // first 64.
  struct Case {
    std::string name, input;
  };
  const Case cases[] = {
      {"full", "-9999\nfull\n"},
      {"zero", "1 2 -9999\nzero\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    std::filesystem::create_symlink("/dev/" + c.name, dir / (c.name + ".txt"));
    EXPECT_EQ(suite::run(EXE_numkeep, c.input, dir, 10000).out,
              console(asked + c.name + ".txt文件中的“" + std::string(64, '\0') +
                      "...”不是整数，只读取它前面的整数。\n"));
  }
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
  Loaded got;
  got.result = load_numbers((dir / "f.txt").c_str(), num2, &counts2, got.word);
  got.values.assign(num2, num2 + counts2);
  if (got.result != load_not_number && got.result != load_out_of_range) got.word.clear();
  return got;
}

TEST(Numkeep, ReadsBackEveryIntegerUpToTheEndOfTheFile) {
  struct Case {
    std::string text;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"", {}},
      {"\n \n\t", {}},
      {"         1         2", {1, 2}},
      {"1\n2\n\n  \n", {1, 2}},
      {"1\r\n2\r\n", {1, 2}},
      {"5-3-2147483648 2147483647", {5, -3, -2147483648, 2147483647}},
      {" 1000000000 1000000000\n", {1000000000, 1000000000}},
      {std::string(60, '0') + "5 -" + std::string(60, '0') + "7", {5, -7}},
      {std::string(200, '0') + "8", {8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Loaded got = load(c.text);
    EXPECT_EQ(got.result, load_read);
    EXPECT_EQ(got.values, c.values);
  }
}

TEST(Numkeep, ReadingBackStopsAtAWordThatIsNotAnIntegerOrAfterAHundredValues) {
  struct Case {
    std::string text;
    load_result result;
    std::size_t count;
    std::string word;
  };
  const Case cases[] = {
      {"1 2 x 3\n", load_not_number, 2, "x"},
      {"1 2 3x 4\n", load_not_number, 3, "x"},
      {"7 -- 8", load_not_number, 1, "--"},
      {"7 " + std::string(100, 'z'), load_not_number, 1, std::string(64, 'z') + "..."},
      {"7 99999999999 8\n", load_out_of_range, 1, "99999999999"},
      {"7 99999999999x 8\n", load_out_of_range, 1, "99999999999"},
      {"7 2147483648\n", load_out_of_range, 1, "2147483648"},
      {"7 -2147483649\n", load_out_of_range, 1, "-2147483649"},
      {"7 " + std::string(5000, '9') + " 8", load_out_of_range, 1, std::string(64, '9') + "..."},
      {counted(100), load_read, 100, ""},
      {counted(100) + "101\n", load_too_many, 100, ""},
      {counted(100) + "oops\n", load_not_number, 100, "oops"},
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

TEST(Numkeep, AMissingFileIsNotOpened) {
  suite::Scratch dir;
  int num2[max_numbers];
  int counts2 = 0;
  std::string word;
  EXPECT_EQ(load_numbers((dir / "none.txt").c_str(), num2, &counts2, word), load_not_opened);
}

}  // namespace
