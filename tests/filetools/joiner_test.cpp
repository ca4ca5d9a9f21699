// joiner: the first file, then the second, written into the new file and
// shown on the console, with nothing added.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "runner.hpp"

namespace {

using suite::all_bytes;
using suite::listing;

const std::string ask1 = "Please input the file1's name:";
const std::string ask2 = "Please input the file2's name:";
const std::string ask_new = "Please input the new file's name:";
const std::string asked = ask1 + ask2 + ask_new;

TEST(Joiner, JoinsBothFilesByteForByteWithNothingAdded) {
  struct Case {
    std::string name, first, second;
  };
  const Case cases[] = {
      {"both empty", "", ""},
      {"two lines", "one\n", "two\n"},
      {"no line break between", "no break", "runs on\n"},
      {"first empty", "", "only second"},
      {"second empty", "only first\n", ""},
      {"every byte", all_bytes(), std::string("\xff\0\xff", 3) + all_bytes()},
      {"0x1A, lone CR, lone LF, CR LF", "a\x1a" "b\rc\n", "\r\nd\r\x1a\r\n"},
      {"many blocks", std::string(600000, '\xff'), std::string(70000, '\0')},
      {"each exactly a block of 256 KiB", std::string(262144, '1'), std::string(262144, '2')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    suite::Scratch dir;
    dir.write("a", c.first);
    dir.write("b", c.second);
    const auto r = suite::run(EXE_joiner, "a b new\n", dir);
    EXPECT_EQ(r.out, suite::console(asked + c.first + c.second));
    EXPECT_EQ(dir.read("new"), c.first + c.second);
    EXPECT_EQ(dir.read("a"), c.first);
    EXPECT_EQ(dir.read("b"), c.second);
  }
}

TEST(Joiner, SameInputTwiceAndAnExistingNewFileReplaced) {
  suite::Scratch dir;
  dir.write("a", "twice\n");
  dir.write("old", std::string(9000, 'x'));
  const auto r = suite::run(EXE_joiner, "  a\n\ta\n  old", dir);
  EXPECT_EQ(r.out, suite::console(asked + "twice\ntwice\n"));
  EXPECT_EQ(dir.read("old"), "twice\ntwice\n");
}

TEST(Joiner, RefusesANewFileThatIsAnInput) {
  suite::Scratch dir;
  dir.write("a", "first\n");
  dir.write("b", "second\n");
  std::filesystem::create_symlink("a", dir / "soft");
  std::filesystem::create_hard_link(dir / "b", dir / "hard");
  struct Case {
    std::string input, out;
  };
  const Case cases[] = {
      {"a b a", asked + "Sorry!The new file is the same file as file1.\n"},
      {"a b b", asked + "Sorry!The new file is the same file as file2.\n"},
      {"a b soft", asked + "Sorry!The new file is the same file as file1.\n"},
      {"a b hard", asked + "Sorry!The new file is the same file as file2.\n"},
      {"soft hard ./b", asked + "Sorry!The new file is the same file as file2.\n"},
#if defined(SUITE_WINDOWS_PROGRAMS)
      // Other spellings of the same path on Windows.
      {"a b A", asked + "Sorry!The new file is the same file as file1.\n"},
      {"a b .\\B", asked + "Sorry!The new file is the same file as file2.\n"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(suite::run(EXE_joiner, c.input, dir).out, suite::console(c.out));
    EXPECT_EQ(dir.read("a"), "first\n");
    EXPECT_EQ(dir.read("b"), "second\n");
  }
}

TEST(Joiner, BadInputGetsOneMessageAndLosesNothing) {
  const std::string missing = "Sorry!The file cannot be found.\n";
  const std::string too_long = " is too long: at most 9 characters are allowed.\n";
  const std::string ended = "Input ended before the ";
  struct Case {
    std::string input, out;
  };
  const Case cases[] = {
      // Each input is opened before the next name is asked for.
      {"none b new", ask1 + missing},
      {"a none new", ask1 + ask2 + missing},
      {"dir b new", ask1 + missing},
      {"a dir new", ask1 + ask2 + missing},
      {"a b dir", asked + missing},
      {"a b no/new", asked + missing},
#if !defined(SUITE_WINDOWS_PROGRAMS)
      // /dev/full, which takes no byte, is a Linux device.
      {"a b full", asked + "AB" + "Sorry!The new file could not be written.\n"},
#endif
      {"0123456789 b new", ask1 + "The name of file1" + too_long},
      {"a 0123456789 new", ask1 + ask2 + "The name of file2" + too_long},
      {"a b keep01234x", asked + "The new file's name" + too_long},
      {std::string("a b n\0w", 7), asked + "Sorry!A file name must not contain a NUL character.\n"},
      {"", ask1 + ended + "name of file1 was read.\n"},
      {"a", ask1 + ask2 + ended + "name of file2 was read.\n"},
      {"a b\n", asked + ended + "new file's name was read.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    dir.write("a", "A");
    dir.write("b", "B");
    dir.write("keep01234", "kept");
    std::filesystem::create_directory(dir / "dir");
    std::filesystem::create_symlink("/dev/full", dir / "full");
    EXPECT_EQ(suite::run(EXE_joiner, c.input, dir).out, suite::console(c.out));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"a", "b", "dir", "full", "keep01234"}));
    EXPECT_EQ(dir.read("a"), "A");
    EXPECT_EQ(dir.read("b"), "B");
    EXPECT_EQ(dir.read("keep01234"), "kept");
  }
}

TEST(Joiner, AnInputThatOpensButCannotBeReadIsReported) {
  // /proc/self/mem opens, but reading it from its start fails; the join goes
  // on with the other file.
  struct Case {
    std::string input, out, joined;
  };
  const Case cases[] = {
      {"mem b new", asked + "B" + "Sorry!File1 could not be read.\n", "B"},
      {"a mem new", asked + "A" + "Sorry!File2 could not be read.\n", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    suite::Scratch dir;
    dir.write("a", "A");
    dir.write("b", "B");
    std::filesystem::create_symlink("/proc/self/mem", dir / "mem");
    EXPECT_EQ(suite::run(EXE_joiner, c.input, dir).out, suite::console(c.out));
    EXPECT_EQ(dir.read("new"), c.joined);
  }
}

TEST(Joiner, AConsoleThatCannotBeWrittenStillLeavesAWholeNewFile) {
  // Larger than any block, so that the console fails while the join goes on.
  suite::Scratch dir;
  const std::string first(300000, '1'), second(200000, '2');
  dir.write("a", first);
  dir.write("b", second);
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" > /dev/full", "sh"};
  for (const std::string& word : suite::launch(EXE_joiner)) argv.push_back(word);
  const auto r = suite::run_command(argv, "a b new\n", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            suite::console("joiner: cannot write to standard output: No space left on device\n"));
  EXPECT_EQ(dir.read("new"), first + second);
}

}  // namespace
