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
  struct Case {
    std::string name, source;
  };
  const Case cases[] = {
      {"empty", ""},
      {"ends with a line break", "line one\nline two\n"},
      {"no line break at the end", "no line break at the end"},
      {"a line break alone", "\n"},
      {"every byte", all_bytes()},
      {"0xFF and NUL", std::string("\xff\xff\0\xff tail", 9)},
      {"0x1A, lone CR, lone LF, CR LF", "a\x1a" "b\rc\nd\r\ne\x1a\r\n\x1a"},
      {"many blocks of 0xFF", std::string(600000, '\xff') + "end"},
      {"exactly two blocks of 256 KiB", std::string(2 * 262144, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    dir.write("src", c.source);
    const auto r = suite::run(EXE_copier, "src cp\n", dir);
    EXPECT_EQ(r.out, suite::console(asked + c.source + "\n"));
    EXPECT_EQ(dir.read("cp"), c.source + "#");
    EXPECT_EQ(dir.read("src"), c.source);
  }
}

TEST(Copier, ReplacesAnExistingCopyAndTakesNamesAsWords) {
  suite::Scratch dir;
  dir.write("a.txt", "short\n");
  dir.write("b.txt", std::string(5000, 'o'));
  const auto r = suite::run(EXE_copier, "\n  a.txt\t\n\n b.txt  trailing words", dir);
  EXPECT_EQ(r.out, suite::console(asked + "short\n\n"));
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
  std::vector<std::string> copies = {"src", "soft", "hard", "./src", "d/../src"};
#if defined(SUITE_WINDOWS_PROGRAMS)
  // Other spellings of the same path on Windows.
  copies.insert(copies.end(), {"SRC", ".\\src", "D\\..\\Src"});
#endif
  for (const std::string& copy : copies) {
    SCOPED_TRACE(copy);
    EXPECT_EQ(suite::run(EXE_copier, "src " + copy, dir).out,
              suite::console(asked + "Sorry!The copied file is the same file as the original.\n"));
    EXPECT_EQ(dir.read("src"), "precious\n");
  }
  // The same refusal through a path to the source.
  EXPECT_EQ(suite::run(EXE_copier, "soft hard", dir).out,
            suite::console(asked + "Sorry!The copied file is the same file as the original.\n"));
  EXPECT_EQ(dir.read("src"), "precious\n");
}

TEST(Copier, BadInputGetsOneMessageAndLosesNothing) {
  const std::string missing = "Sorry!The file didn't exist.\n";
  const std::string original_too_long =
      "The original filename is too long: at most 9 characters are allowed.\n";
  const std::string copied_too_long =
      "The copied filename is too long: at most 9 characters are allowed.\n";
  const std::string original_ended = "Input ended before the original filename was read.\n";
  const std::string copied_ended = "Input ended before the copied filename was read.\n";
  struct Case {
    std::string input, out;
  };
  const Case cases[] = {
      {"none cp", asked + missing},
      {"dir cp", asked + missing},
      {"src dir", asked + missing},
      {"src no/cp", asked + missing},
#if !defined(SUITE_WINDOWS_PROGRAMS)
      // /dev/full, which takes no byte, is a Linux device.
      {"src full", asked + "text\n" + "Sorry!The copied file could not be written.\n"},
#endif
      {"0123456789 cp", ask_original + original_too_long},
      {"src 0123456789", asked + copied_too_long},
      {"src keep012345", asked + copied_too_long},
      {std::string("sr\0c cp", 7), ask_original + "Sorry!A file name must not contain a NUL character.\n"},
      {"", ask_original + original_ended},
      {" \n\t", ask_original + original_ended},
      {"src", asked + copied_ended},
      {"src \n ", asked + copied_ended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    dir.write("src", "text");
    dir.write("keep01234", "kept");
    std::filesystem::create_directory(dir / "dir");
    std::filesystem::create_symlink("/dev/full", dir / "full");
    EXPECT_EQ(suite::run(EXE_copier, c.input, dir).out, suite::console(c.out));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"dir", "full", "keep01234", "src"}));
    EXPECT_EQ(dir.read("src"), "text");
    EXPECT_EQ(dir.read("keep01234"), "kept");
  }
}

TEST(Copier, AnOriginalThatOpensButCannotBeReadIsReported) {
  // /proc/self/mem opens, but reading it from its start fails.
  suite::Scratch dir;
  std::filesystem::create_symlink("/proc/self/mem", dir / "mem");
  EXPECT_EQ(suite::run(EXE_copier, "mem cp", dir).out,
            suite::console(asked + "\n" + "Sorry!The original file could not be read.\n"));
  EXPECT_EQ(dir.read("cp"), "#");
}

TEST(Copier, AConsoleThatCannotBeWrittenStillLeavesAWholeCopy) {
  // Larger than any block, so that the console fails while the copy goes on.
  suite::Scratch dir;
  const std::string source(300000, 'c');
  dir.write("src", source);
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" > /dev/full", "sh"};
  for (const std::string& word : suite::launch(EXE_copier)) argv.push_back(word);
  const auto r = suite::run_command(argv, "src cp\n", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            suite::console("copier: cannot write to standard output: No space left on device\n"));
  EXPECT_EQ(dir.read("cp"), source + "#");
}

}  // namespace
