// heroroster: text rosters (UTF-8) to herobook's 32-byte GBK records and
// back. This file's plain literals are GBK; u8 literals give the UTF-8 text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hero_record.hpp"
#include "runner.hpp"

namespace {

// A u8 literal is made of char8_t, which std::string does not take, so the cast hands over the
// same bytes as plain char.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The scratch directory is the working directory, so the tests pass bare file names; standard
// input is empty.
suite::Result tool(const suite::Scratch& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {EXE_heroroster};
  argv.insert(argv.end(), args.begin(), args.end());
  return suite::run_command(argv, "", dir.path());
}

TEST(Heroroster, PacksATextRosterAndUnpacksItAgain) {
  suite::Scratch dir;
  // The lines mix a comment, an empty line, leading blanks, tabs, a CRLF ending, a plus sign and a
  // last line without a line break. "Li Bai" shows that a name may hold a blank: the last three
  // words are the numbers. The nine-character name takes 18 bytes in GBK.
  dir.write("roster.txt", utf8(u8"# heroes\n"
                               u8"\n"
                               u8"欧阳远山 0 80 90\n"
                               u8"  Li Bai\t2  -5 +7  \r\n"
                               u8"九个字的名字也可以 -1 -2147483648 2147483647"));
  const suite::Result packed = tool(dir, {"pack", "roster.txt", "input.dat"});
  EXPECT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(dir.read("input.dat"), rec("欧阳远山", 0, 80, 90) + rec("Li Bai", 2, -5, 7) +
                                       rec("九个字的名字也可以", -1, -2147483647 - 1, 2147483647));

  // Three records of 32 bytes and a tail of 4 make 100 bytes: the whole records are still shown
  // with status 0, and the leftover is only mentioned on standard error.
  dir.write("input.dat", dir.read("input.dat") + "tail");
  const suite::Result shown = tool(dir, {"unpack", "input.dat"});
  EXPECT_EQ(shown.status, 0);
  // The text comes back normalised: comments and extra blanks are gone and "+7" is 7. The heading
  // starts with "#", so pack can skip it as a comment.
  const std::string text = utf8(u8"# NAME SEX QINGGONG WUGONG (SEX: 0 male, other values female)\n"
                                u8"欧阳远山 0 80 90\n"
                                u8"Li Bai 2 -5 7\n"
                                u8"九个字的名字也可以 -1 -2147483648 2147483647\n");
  EXPECT_EQ(shown.out, suite::console(text));
  EXPECT_NE(shown.err.find("4 bytes"), std::string::npos) << shown.err;

  EXPECT_EQ(tool(dir, {"unpack", "input.dat", "again.txt"}).status, 0);
  // Compared without console(), as the file must hold these exact UTF-8 bytes.
  EXPECT_EQ(dir.read("again.txt"), text);
}

TEST(Heroroster, RefusesABadRosterAndWritesNothing) {
  struct Case {
    std::string line;
    std::string reason;  // part of the message
  };
  // Each line breaks one rule: too few words, a word only partly a number, a value one above the
  // 32-bit maximum, a name of ten characters (20 bytes), a character GBK lacks, and a byte that
  // UTF-8 never uses.
  const Case cases[] = {
      {"Wu 0 30", "expected NAME SEX QINGGONG WUGONG"},
      {"0 30 40", "expected NAME SEX QINGGONG WUGONG"},
      {"Wu 0 3x 40", "QINGGONG \"3x\""},
      {"Wu 0 30 2147483648", "WUGONG \"2147483648\""},
      {"Wu male 30 40", "SEX \"male\""},
      {utf8(u8"十个字的名字就太长了 0 1 2"), "20 bytes in GBK"},
      {utf8(u8"Smile😀 0 1 2"), "GBK can hold"},
      {"Bad\xff 0 1 2", "GBK can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    suite::Scratch dir;
    dir.write("roster.txt", "Good 0 1 2\n" + c.line + "\n");
    dir.write("kept.dat", "earlier");
    const suite::Result r = tool(dir, {"pack", "roster.txt", "input.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("roster.txt:2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("input.dat"));
    // The same refusal with an output file that already exists, whose content must survive.
    EXPECT_EQ(tool(dir, {"pack", "roster.txt", "kept.dat"}).status, r.status);
    EXPECT_EQ(dir.read("kept.dat"), "earlier");
  }
}

TEST(Heroroster, ReadsARosterThatBeginsWithAByteOrderMark) {
  suite::Scratch dir;
  // If the mark were kept, the first line would not start with "#" and would be refused as a hero
  // with too few words.
  dir.write("roster.txt", "\xef\xbb\xbf# heroes\nWu 0 1 2\n");
  EXPECT_EQ(tool(dir, {"pack", "roster.txt", "input.dat"}).status, 0);
  EXPECT_EQ(dir.read("input.dat"), rec("Wu", 0, 1, 2));
}

TEST(Heroroster, LeavesADeviceItCannotWriteTo) {
  SKIP_FOR_WINDOWS_PROGRAMS("Wine writes to a link to /dev/full without an error");
  suite::Scratch dir;
  dir.write("roster.txt", "Wu 0 1 2\n");
  // /dev/full can be opened, but writes to it fail for lack of space, so the error comes after the
  // output is open.
  std::filesystem::create_symlink("/dev/full", dir / "full.dat");
  const suite::Result r = tool(dir, {"pack", "roster.txt", "full.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "heroroster: cannot write full.dat: No space left on device\n");
  // Cleaning up after the failure must not delete the link or put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "full.dat"));
}

TEST(Heroroster, ReportsNamesThatAreNotGbkAndBadUsage) {
  suite::Scratch dir;
  // The first record is good, so a missing out.txt also shows that no partial text is left behind.
  dir.write("input.dat", rec("Good", 0, 1, 2) + rec("\xff\xff", 0, 1, 2));
  const suite::Result r = tool(dir, {"unpack", "input.dat", "out.txt"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("record 2"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("out.txt"));

  const suite::Result missing = tool(dir, {"unpack", "none.dat"});
  EXPECT_NE(missing.status, 0);
  EXPECT_EQ(missing.err,
            suite::console("heroroster: cannot read none.dat: No such file or directory\n"));

  // Every failure of a file names the system's reason.
  dir.write("roster.txt", "Wu 0 1 2\n");
  const suite::Result nowhere = tool(dir, {"pack", "roster.txt", "no/input.dat"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err,
            suite::console("heroroster: cannot create no/input.dat: No such file or directory\n"));

  const suite::Result usage = tool(dir, {"mix", "input.dat"});
  EXPECT_NE(usage.status, 0);
  EXPECT_NE(usage.err.find("usage: heroroster pack ROSTER.txt FILE.dat"), std::string::npos);
  // Position 0 means the help starts with the usage text, on standard output here and on standard
  // error after a bad command.
  EXPECT_EQ(tool(dir, {"--help"}).out.find("usage:"), 0u);
}

TEST(Heroroster, AConsoleThatCannotBeWrittenFailsTheUnpack) {
  suite::Scratch dir;
  dir.write("input.dat", rec("Wu", 0, 1, 2));
  // The final "sh" becomes $0, so "$@" begins with the program itself. Only standard output goes
  // to /dev/full; the message still arrives on standard error, and exec makes the program's status
  // the shell's.
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" unpack input.dat > /dev/full",
                                  "sh"};
  for (const std::string& word : suite::launch(EXE_heroroster)) argv.push_back(word);
  const suite::Result r = suite::run_command(argv, "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, suite::console(
                       "heroroster: cannot write to standard output: No space left on device\n"));
}

}  // namespace
