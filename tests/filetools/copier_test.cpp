// copier: the source copied into the copy followed by one "#", and shown on
// the console followed by one line break.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "runner.hpp"

namespace {

using suite::all_bytes;
using suite::listing;

const std::string ask_original = "Please input the original filename:";
const std::string ask_copied = "Please input the copied filename:";
const std::string asked = ask_original + ask_copied;

TEST(Copier, CopiesEveryByteAndAddsAHash) {
  const std::string sources[] = {
      "",
      "line one\nline two\n",
      "no line break at the end",
      "\n",
      all_bytes(),
      std::string("\xff\xff\0\xff tail", 9),
      std::string(200000, '\xff') + "end",
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.size());
    suite::Scratch dir;
    dir.write("src", source);
    const auto r = suite::run(EXE_copier, "src cp\n", dir);
    EXPECT_EQ(r.out, asked + source + "\n");
    EXPECT_EQ(dir.read("cp"), source + "#");
    EXPECT_EQ(dir.read("src"), source);
  }
}

TEST(Copier, ReplacesAnExistingCopyAndTakesNamesAsWords) {
  suite::Scratch dir;
  dir.write("a.txt", "short\n");
  dir.write("b.txt", std::string(5000, 'o'));
  const auto r = suite::run(EXE_copier, "\n  a.txt\t\n\n b.txt  trailing words", dir);
  EXPECT_EQ(r.out, asked + "short\n\n");
  EXPECT_EQ(dir.read("b.txt"), "short\n#");
  // Nine characters fill a name row exactly.
  dir.write("123456789", "nine");
  suite::run(EXE_copier, "123456789 987654321", dir);
  EXPECT_EQ(dir.read("987654321"), "nine#");
}

TEST(Copier, RefusesACopyThatIsTheSourceItself) {
  suite::Scratch dir;
  dir.write("src", "precious\n");
  std::filesystem::create_symlink("src", dir / "soft");
  std::filesystem::create_hard_link(dir / "src", dir / "hard");
  std::filesystem::create_directory(dir / "d");
  for (const std::string copy : {"src", "soft", "hard", "./src", "d/../src"}) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(suite::run(EXE_copier, "src " + copy, dir).out,
              asked + "Sorry!The copied file is the same file as the original.\n");
    EXPECT_EQ(dir.read("src"), "precious\n");
  }
  // The same refusal through a path to the source.
  EXPECT_EQ(suite::run(EXE_copier, "soft hard", dir).out,
            asked + "Sorry!The copied file is the same file as the original.\n");
  EXPECT_EQ(dir.read("src"), "precious\n");
}

TEST(Copier, BadInputGetsOneMessageAndLosesNothing) {
  const std::string missing = "Sorry!The file didn't exist.\n";
  const std::string too_long = "Sorry!A file name must not be longer than 9 characters.\n";
  const std::string ended = "Sorry!The input ended before both file names were read.\n";
  struct Case {
    std::string input, out;
  };
  const Case cases[] = {
      {"none cp", asked + missing},
      {"dir cp", asked + missing},
      {"src dir", asked + missing},
      {"src no/cp", asked + missing},
      {"src full", asked + "text\n" + "Sorry!The copied file could not be written.\n"},
      {"0123456789 cp", ask_original + too_long},
      {"src 0123456789", asked + too_long},
      {"src keep012345", asked + too_long},
      {std::string("sr\0c cp", 7), ask_original + "Sorry!A file name must not contain a NUL character.\n"},
      {"", ask_original + ended},
      {" \n\t", ask_original + ended},
      {"src", asked + ended},
      {"src \n ", asked + ended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    dir.write("src", "text");
    dir.write("keep01234", "kept");
    std::filesystem::create_directory(dir / "dir");
    std::filesystem::create_symlink("/dev/full", dir / "full");
    EXPECT_EQ(suite::run(EXE_copier, c.input, dir).out, c.out);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"dir", "full", "keep01234", "src"}));
    EXPECT_EQ(dir.read("src"), "text");
    EXPECT_EQ(dir.read("keep01234"), "kept");
  }
}

TEST(Copier, AConsoleThatCannotBeWrittenStillLeavesAWholeCopy) {
  // Larger than any block, so that the console fails while the copy goes on.
  suite::Scratch dir;
  const std::string source(300000, 'c');
  dir.write("src", source);
  const auto r = suite::run_command(
      {"/bin/sh", "-c", "exec \"$0\" > /dev/full", EXE_copier}, "src cp\n", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "copier: cannot write to standard output: No space left on device\n");
  EXPECT_EQ(dir.read("cp"), source + "#");
}

}  // namespace
