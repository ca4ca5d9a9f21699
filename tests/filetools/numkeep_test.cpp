// numkeep: typed integers saved to "<name>.txt" five to a line in fields of
// ten, read back and shown in the same layout. The whole runs are the cases
// of its case list, each of which must leave just the files it names; the
// file is written in text mode, so it is compared as console text is. The
// runs on a device that never ends are held to a time limit. Kept here: a
// name with a leading blank, a Chinese name under node, and reading a file
// back called directly, on files the program did not write.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "case_list.hpp"
#include "files.hpp"
#include "numbers.hpp"
#include "runner.hpp"

namespace {

using suite::console;
using suite::listing;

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

// Every case of `group`, each in a scratch directory of its own, which the
// run must leave holding just the files the case names.
void expect_cases_leaving_their_files(const std::string& group) {
  suite::for_each_case("numkeep", group, [](const check::Case& c, const suite::Scratch& dir) {
    suite::expect_case(EXE_numkeep, c, dir);
    EXPECT_EQ(listing(dir), suite::names_after(c));
  });
}

TEST(Numkeep, SavesAndShowsFiveToALine) { expect_cases_leaving_their_files("five to a line"); }

TEST(Numkeep, StopsAfterTheHundredthValueAndTakesTheRestOfItsLineAsTheName) {
  expect_cases_leaving_their_files("hundred values");
}

TEST(Numkeep, NameIsUsedAsTypedWithTxtAdded) {
  expect_cases_leaving_their_files("file name");
  // A leading blank is kept. The case list cannot name this file: a quoted
  // name after "after text" is read with "text" before it.
  suite::Scratch dir;
  EXPECT_EQ(suite::run(EXE_numkeep, "7 -9999\n two words\n", dir).out,
            console("请输入100个整数，输入-9999即停止.\n"
                    "请输入需要保存的文本文件名:\n" + field(7) + "\n"));
  EXPECT_EQ(listing(dir), std::vector<std::string>{" two words.txt"});
  EXPECT_EQ(dir.read(" two words.txt"), console(field(7) + "\n"));
}

// A name typed in Chinese names the file by the bytes typed (GBK). The
// WebAssembly programs read a file name as GBK text, and under node the file
// is then named by those characters, which Linux keeps in UTF-8.
TEST(Numkeep, AChineseNameNamesTheFileAsTyped) {
  SKIP_FOR_WINDOWS_PROGRAMS("a Windows program's file names are in the system's code page");
#if defined(SUITE_WASM_PROGRAMS)
  suite::Scratch dir;
  suite::run(EXE_numkeep, "7 -9999\n成绩\n", dir);
  const std::string name = reinterpret_cast<const char*>(u8"成绩.txt");
  EXPECT_EQ(listing(dir), std::vector<std::string>{name});
  EXPECT_EQ(dir.read(name), console(field(7) + "\n"));
#else
  expect_cases_leaving_their_files("chinese name");
#endif
}

TEST(Numkeep, EveryValueReadsBackAsItselfTenDigitValuesGetABlankOfTheirOwn) {
  expect_cases_leaving_their_files("wide values");
}

TEST(Numkeep, SkipsTypedWordsThatAreNotIntegersNamingEach) {
  expect_cases_leaving_their_files("skipped word");
}

TEST(Numkeep, EndOfInputEndsTheNumbersAndWithoutANameSavesNothing) {
  expect_cases_leaving_their_files("end of input");
}

TEST(Numkeep, RefusesNamesItCannotUseAsTyped) { expect_cases_leaving_their_files("refused name"); }

TEST(Numkeep, ReportsAFileThatCannotBeOpenedOrWritten) {
  expect_cases_leaving_their_files("unwritable file");
}

TEST(Numkeep, ANameLinkedToADeviceThatNeverEndsIsReadBackOnlyToItsFirstWord) {
  // Each run must end within 10 seconds, however long the file read back.
  suite::for_each_case("numkeep", "endless file", [](const check::Case& c, const suite::Scratch& dir) {
    EXPECT_EQ(suite::run(EXE_numkeep, c.input, dir, 10000).out, console(c.out));
  });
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
  // Ten values fill two lines of five fields of ten.
  EXPECT_EQ(counted(10).size(), 102u);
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
