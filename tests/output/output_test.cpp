// Every program with its standard output on a device that cannot be written
// (/dev/full): the run is a failure, told in one line on standard error with
// exit status 1, and the files it writes are still whole.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runner.hpp"

namespace {

const std::map<std::string, std::string> programs = {
#include "programs.inc"
};

// Runs `exe` in `dir` with its standard output on /dev/full.
suite::Result run_to_full(const std::string& exe, const std::string& input,
                          const suite::Scratch& dir) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" > /dev/full", "sh"};
  for (const std::string& word : suite::launch(exe)) argv.push_back(word);
  return suite::run_command(argv, input, dir.path());
}

// What a program says on standard error when its console is full.
std::string full_console(const std::string& program) {
  return suite::console(program + ": cannot write to standard output: No space left on device\n");
}

TEST(Output, AConsoleThatCannotBeWrittenIsAFailureOfEveryProgram) {
  struct Case {
    std::string program;
    std::string input;
    std::map<std::string, std::string> files;  // present before the run
    std::vector<std::string> written;          // files the run writes
  };
  const std::string text = "first line\nsecond line\n";
  const Case cases[] = {
      {"herobook", "", {{"input.dat", ""}}, {"output.dat"}},
      {"nodechain", "90 80 70 -9999\n80\n70 95\n", {}, {}},
      {"intchain", "1 2 3 4 5 -9999\n", {}, {}},
      {"numkeep", "1 2 3 4 5 6 -9999\ndata\n", {}, {"data.txt"}},
      {"copier", "src\ncopy\n", {{"src", text}}, {"copy"}},
      {"joiner", "a\nb\nnew\n", {{"a", text}, {"b", "third\n"}}, {"new"}},
      {"randsort", "12\n", {}, {}},
      {"tensort", "", {}, {}},
      {"distinct", "", {}, {}},
      {"primetab", "", {}, {}},
      {"triangle", "", {}, {}},
      {"binform", "37\n", {}, {}},
      {"wordsplit", "one two three\n", {}, {}},
      {"subsetchk", "abcdef\ncde\n", {}, {}},
      {"strcut", "abcdefgh\n2\n3\n", {}, {}},
      {"divscan", "12 18\n", {}, {}},
      {"gcdpair", "12 18\n", {}, {}},
      {"quadroot", "1 -3 2\n", {}, {}},
      {"digitflip", "12345\n", {}, {}},
      {"repsum", "2 5\n", {}, {}},
      {"fowls", "", {}, {}},
      {"chartab", "", {}, {}},
  };
  std::map<std::string, bool> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    covered[c.program] = true;
    const auto exe = programs.find(c.program);
    if (exe == programs.end()) continue;  // a build of some subsystems only
    // The same run with a working console writes the files as they should be.
    suite::Scratch good, full;
    for (const auto& [name, bytes] : c.files) {
      good.write(name, bytes);
      full.write(name, bytes);
    }
    suite::run(exe->second, c.input, good);
    const suite::Result r = run_to_full(exe->second, c.input, full);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, full_console(c.program));
    for (const std::string& name : c.written) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(full.exists(name));
      EXPECT_EQ(full.read(name), good.read(name));
    }
  }
  // A new program gets a row here too.
  for (const auto& [name, path] : programs) EXPECT_TRUE(covered[name]) << name << " has no row";
}

// The refusals and the early ends reach the same check.
TEST(Output, ARefusalOrAnEarlyEndOnAFullConsoleIsAFailureToo) {
  struct Case {
    std::string program;
    std::string input;
  };
  const Case cases[] = {
      {"divscan", "twelve 18\n"},   // a refused number
      {"copier", "missing\ncopy\n"},  // a file that cannot be opened
      {"herobook", ""},             // no input.dat: the run ends at once
      {"strcut", "abc\n0\n"},        // a refused position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " with input \"" + c.input + "\"");
    const auto exe = programs.find(c.program);
    if (exe == programs.end()) continue;  // a build of some subsystems only
    suite::Scratch dir;
    const suite::Result r = run_to_full(exe->second, c.input, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, full_console(c.program));
  }
}

// A console closed early (a pager quit, `| head -c 10`) ends the program at
// the broken pipe, quietly and at once, however much it had left to print.
TEST(Output, AClosedPipeEndsTheRunQuietly) {
  SKIP_FOR_WINDOWS_PROGRAMS("Windows has no broken-pipe signal: the write fails and is told");
  SKIP_FOR_WASM_PROGRAMS("node takes no broken-pipe signal: the write fails and is told");
  const auto exe = programs.find("intchain");
  if (exe == programs.end()) GTEST_SKIP() << "intchain is not built";
  std::string input;
  for (int i = 0; i < 200000; ++i) input += "12345 ";
  input += "-9999\n";
  suite::Scratch dir;
  std::vector<std::string> argv = {"/bin/sh", "-c", "\"$@\" | head -c 10", "sh"};
  for (const std::string& word : suite::launch(exe->second)) argv.push_back(word);
  const suite::Result r = suite::run_command(argv, input, dir.path(), 20000);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "Please inp");
  EXPECT_EQ(r.err, "");
}

}  // namespace
