// joiner: the first file, then the second, written into the new file and
// shown on the console, with nothing added. The whole runs are the cases of
// its case list; the runs here need what a case list does not hold: every
// byte value, a hard link, Windows' other spellings of a name, and a console
// that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "case_list.hpp"
#include "files.hpp"
#include "runner.hpp"

namespace {

using suite::all_bytes;
using suite::listing;

const std::string asked =
    "Please input the file1's name:Please input the file2's name:Please input the new file's name:";

TEST(Joiner, JoinsBothFilesByteForByteWithNothingAdded) {
  suite::expect_cases(EXE_joiner, "joiner", "join");
  // Every byte value, twice over, in each file.
  const std::string first = all_bytes(), second = std::string("\xff\0\xff", 3) + all_bytes();
  suite::Scratch dir;
  dir.write("a", first);
  dir.write("b", second);
  const auto r = suite::run(EXE_joiner, "a b new\n", dir);
  EXPECT_EQ(r.out, suite::console(asked + first + second));
  EXPECT_EQ(dir.read("new"), first + second);
  EXPECT_EQ(dir.read("a"), first);
  EXPECT_EQ(dir.read("b"), second);
}

TEST(Joiner, SameInputTwiceAndAnExistingNewFileReplaced) {
  suite::expect_cases(EXE_joiner, "joiner", "names");
}

TEST(Joiner, RefusesANewFileThatIsAnInput) {
  suite::expect_cases(EXE_joiner, "joiner", "same file");
  // A hard link to file2.
  suite::Scratch dir;
  dir.write("a", "first\n");
  dir.write("b", "second\n");
  std::filesystem::create_symlink("a", dir / "soft");
  std::filesystem::create_hard_link(dir / "b", dir / "hard");
  struct Case {
    std::string input, out;
  };
  const Case cases[] = {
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
  // The directory holds nothing more after the run than before.
  suite::for_each_case("joiner", "bad input", [](const check::Case& c, const suite::Scratch& dir) {
    suite::expect_case(EXE_joiner, c, dir);
    EXPECT_EQ(listing(dir), suite::names_after(c));
  });
}

TEST(Joiner, AnInputThatOpensButCannotBeReadIsReported) {
  suite::expect_cases(EXE_joiner, "joiner", "unreadable");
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
