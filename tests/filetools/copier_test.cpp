// copier: the source copied into the copy followed by one "#", and shown on
// the console followed by one line break. The whole runs are the cases of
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

const std::string asked = "Please input the original filename:Please input the copied filename:";

TEST(Copier, CopiesEveryByteAndAddsAHash) {
  suite::expect_cases(EXE_copier, "copier", "copy");
  // Every byte value, twice over.
  const std::string source = all_bytes();
  suite::Scratch dir;
  dir.write("src", source);
  const auto r = suite::run(EXE_copier, "src cp\n", dir);
  EXPECT_EQ(r.out, suite::console(asked + source + "\n"));
  EXPECT_EQ(dir.read("cp"), source + "#");
  EXPECT_EQ(dir.read("src"), source);
}

TEST(Copier, ReplacesAnExistingCopyAndTakesNamesAsWords) {
  suite::expect_cases(EXE_copier, "copier", "names");
}

TEST(Copier, RefusesACopyThatIsTheSourceItself) {
  suite::expect_cases(EXE_copier, "copier", "same file");
  // A hard link to the source, and the same refusal through a path to the
  // source.
  suite::Scratch dir;
  dir.write("src", "precious\n");
  std::filesystem::create_symlink("src", dir / "soft");
  std::filesystem::create_hard_link(dir / "src", dir / "hard");
  std::filesystem::create_directory(dir / "d");
  std::vector<std::string> inputs = {"src hard", "soft hard"};
#if defined(SUITE_WINDOWS_PROGRAMS)
  // Other spellings of the same path on Windows.
  inputs.insert(inputs.end(), {"src SRC", "src .\\src", "src D\\..\\Src"});
#endif
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(suite::run(EXE_copier, input, dir).out,
              suite::console(asked + "Sorry!The copied file is the same file as the original.\n"));
    EXPECT_EQ(dir.read("src"), "precious\n");
  }
}

TEST(Copier, BadInputGetsOneMessageAndLosesNothing) {
  // The directory holds nothing more after the run than before.
  suite::for_each_case("copier", "bad input", [](const check::Case& c, const suite::Scratch& dir) {
    suite::expect_case(EXE_copier, c, dir);
    EXPECT_EQ(listing(dir), suite::names_after(c));
  });
}

TEST(Copier, AnOriginalThatOpensButCannotBeReadIsReported) {
  suite::expect_cases(EXE_copier, "copier", "unreadable");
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
