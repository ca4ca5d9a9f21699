// The checker, run as a learner runs it, on the suite's own programs, on
// copies of them with one planted mistake each, and on wrappers that hang,
// crash, write to standard error, cannot be run or speak UTF-8.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "runner.hpp"

namespace {

// The checker is run as a separate process, and its exit status, report, error output and running
// time are tested. The map gives the path of each reference program by name; check() builds the
// command line around it, and the tests pass in the program itself, a faulty copy, or a shell
// script written to a scratch directory. The tests expect status 0 when the cases pass, 1 when
// some fail, and 2 when the command itself is wrong. The scratch directory is also the checker's
// working directory, so relative commands such as ./garbage are found there.
const std::map<std::string, std::string> programs = {
#include "programs.inc"
};

struct Checked {
  suite::Result r;
  double seconds = 0;
};

// Runs the checker for program `name` with `args` (its options and the
// command to check), in `dir`, with the environment's words `env` first.
Checked check(const std::string& name, const std::vector<std::string>& args,
              const suite::Scratch& dir, const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"}) {
  // A name that is not in the map gets an empty reference path rather than an exception from at(),
  // so that the checker itself can be tested on an unknown name.
  const auto found = programs.find(name);
  // Going through env sets variables such as LC_ALL for the checker alone and leaves the test
  // process's own environment as it was.
  std::vector<std::string> argv = {"/usr/bin/env"};
  argv.insert(argv.end(), env.begin(), env.end());
  // The order matters: the program's name ends the fixed part, and the caller's options and
  // command follow it. The name given with --as is the one that the expected messages below start
  // with.
  argv.insert(argv.end(), {SUITE_CHECK, "--reference", found == programs.end() ? "" : found->second,
                           "--lists", CASES_DIR, "--readme", README_PATH, "--programs",
                           PROGRAMS_PATH, "--sample", HEROBOOK_SAMPLE, "--as", "suite-check", name});
  argv.insert(argv.end(), args.begin(), args.end());
  const auto start = std::chrono::steady_clock::now();
  Checked c;
  c.r = suite::run_command(argv, "", dir.path(), 600000);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return c;
}

// A shell script in `dir`, made executable.
std::string script(const suite::Scratch& dir, const std::string& name, const std::string& body) {
  dir.write(name, "#!/bin/sh\n" + body);
  // Without the execute bits the checker would refuse the script as a command it cannot run, with
  // status 2, and no case would be tried.
  chmod((dir / name).c_str(), 0755);
  return (dir / name).string();
}

// The last line of the report, without its line break.
std::string last_line(std::string out) {
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out.substr(out.rfind('\n') + 1);  // npos + 1 is 0: the whole of a single line
}

// The search resumes one character after the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class EveryProgram : public ::testing::TestWithParam<std::string> {};

// Each program of the suite passes against itself: the README's sessions, its
// tests' cases and random sessions, all of them counted.
TEST_P(EveryProgram, PassesAgainstItself) {
  const std::string& name = GetParam();
  suite::Scratch dir;
  const Checked c = check(name, {"--cases", "10", programs.at(name)}, dir);
  EXPECT_EQ(c.r.status, 0) << c.r.out;
  EXPECT_EQ(c.r.err, "");
  // The first space of the line must be the one before "passed", so only a single word, the
  // number, may precede it. In "25 passed, 0 failed" both searches give 2.
  EXPECT_EQ(last_line(c.r.out).find(" passed, 0 failed"), last_line(c.r.out).find(' '));
  EXPECT_EQ(count(c.r.out, "FAIL"), 0) << c.r.out;
  EXPECT_NE(c.r.out.find("1 session from the README"), std::string::npos) << c.r.out;
  // The leading space keeps a count such as "10 cases" from matching, since there the 0 follows a
  // digit.
  EXPECT_EQ(c.r.out.find(" 0 cases from its tests"), std::string::npos) << c.r.out;
  EXPECT_NE(c.r.out.find(", 10 random sessions (seed "), std::string::npos) << c.r.out;
}

std::vector<std::string> program_names() {
  std::vector<std::string> names;
  for (const auto& [name, path] : programs) names.push_back(name);
  return names;
}

// The program's name becomes the end of the test's name. GoogleTest accepts only letters, digits
// and underscores there and wants no duplicates, which the map's unique keys ensure.
INSTANTIATE_TEST_SUITE_P(Check, EveryProgram, ::testing::ValuesIn(program_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Every row names the program whose cases are used, a copy with a mistake, extra options, and
// report lines that must appear. The nodechain row sets its time limit to 1 because the expected
// message quotes that figure.
TEST(Check, PlantedFaultsAreCaughtByTheRightCase) {
  struct Fault {
    const char* name;
    std::string exe;
    std::vector<std::string> options;
    std::vector<std::string> told;  // lines of the report, each whole
  };
  const Fault faults[] = {
      {"digitflip", EXE_fault_digitflip, {},
       {"FAIL  refusal: 100000", "      input: \"100000\""}},
      {"divscan", EXE_fault_divscan, {},
       {"FAIL  pair: 12 18",
        "      standard output differs at line 1, column 24: expected \"s\", got \"\\n\""}},
      {"strcut", EXE_fault_strcut, {}, {"FAIL  refusal: k of 0"}},
      {"numkeep", EXE_fault_numkeep, {},
       {"FAIL  five to a line: one value",
        "      standard output differs at line 3, column 1: expected \" \", got the end of the output"}},
      {"nodechain", EXE_fault_nodechain, {"--timeout", "1"},
       {"FAIL  end of input: no input at all", "      did not end within 1 s (--timeout S allows more)"}},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    suite::Scratch dir;
    std::vector<std::string> args = f.options;
    // With --cases 0 no random sessions are asked for, so the mistake has to be caught by a fixed
    // case. The executable goes last, after the options.
    args.insert(args.end(), {"--cases", "0", f.exe});
    const Checked c = check(f.name, args, dir);
    EXPECT_EQ(c.r.status, 1);
    EXPECT_EQ(c.r.err, "");
    // Line breaks on both sides make each expected text match a whole line, so a longer title that
    // merely begins the same way does not count.
    for (const std::string& line : f.told)
      EXPECT_NE(c.r.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << c.r.out;
    EXPECT_NE(last_line(c.r.out).find(" failed"), std::string::npos);
    // The comma and space matter: "3 passed, 10 failed" contains "0 failed" but not ", 0 failed".
    EXPECT_EQ(last_line(c.r.out).find(", 0 failed"), std::string::npos);
  }
}

TEST(Check, AChangedByteIsShownWithItsLineAndColumn) {
  suite::Scratch dir;
  // The pattern is tied to the line's end, so only output lines ending in 36 change. The multiple
  // of 12 and 18 is such a line, while the case of equal numbers still passes.
  const std::string wrapper =
      script(dir, "changed.sh", "\"" + programs.at("divscan") + "\" | sed 's/36$/37/'\n");
  const Checked c = check("divscan", {"--cases", "3", wrapper}, dir);
  EXPECT_EQ(c.r.status, 1);
  // Columns count characters, not bytes: eleven Chinese characters and the 3 come before the 6,
  // which puts it at column 13. Counted in GBK bytes it would be 24.
  EXPECT_NE(c.r.out.find("\nFAIL  pair: 12 18\n"
                         "      input: \"12 18\"\n"
                         "      standard output differs at line 2, column 13: expected \"6\", got \"7\"\n"
                         "        expected line: \"这两个数的最小公倍数为36\\n\"\n"
                         "        got line:      \"这两个数的最小公倍数为37\\n\"\n"),
            std::string::npos)
      << c.r.out;
  EXPECT_NE(c.r.out.find("\nok    pair: equal numbers\n"), std::string::npos);
  // Without a UTF-8 terminal the Chinese is shown as its GBK bytes.
  const Checked plain = check("divscan", {"--cases", "0", wrapper}, dir, {"LC_ALL=C"});
  EXPECT_NE(plain.r.out.find("        got line:      \"\\xd5\\xe2\\xc1\\xbd"), std::string::npos)
      << plain.r.out;
}

TEST(Check, AProgramThatHangsCrashesOrWritesErrorsFailsSayingSo) {
  suite::Scratch dir;
  const std::string divscan = programs.at("divscan");
  struct Wrapper {
    const char* name;
    std::string body;
    std::string told;
  };
  // The exec in the scripts replaces the shell with the command, so the process that is timed or
  // stopped is the command itself and not a shell waiting for it. The crashing script sends the
  // signal to its own shell through $$.
  const Wrapper wrappers[] = {
      {"hangs", "exec sleep 60\n", "      did not end within 1 s (--timeout S allows more)\n"},
      {"crashes", "kill -SEGV $$\n", "      was killed by signal 11 (Segmentation fault)\n"},
      {"noisy", "echo 'a word on errors' >&2\nexec \"" + divscan + "\"\n",
       "      wrote to standard error: \"a word on errors\\n\"\n"},
      {"endless", "exec yes\n", "      printed more than 64 MiB, and was stopped\n"},
  };
  for (const Wrapper& w : wrappers) {
    SCOPED_TRACE(w.name);
    // The hanging script needs the limit of 1 that its message quotes. The others get 20, so that
    // they end for their own reason before time runs out.
    const std::string limit = std::string(w.name) == "hangs" ? "1" : "20";
    const Checked c = check("divscan", {"--timeout", limit, "--cases", "1", script(dir, w.name, w.body)}, dir);
    EXPECT_EQ(c.r.status, 1);
    // The number of cases is taken from the report instead of being fixed here, so new cases in
    // the list need no change. The message must then appear once for every failure, and the last
    // line must give the same total.
    const int cases = count(c.r.out, "\nFAIL  ");
    EXPECT_EQ(count(c.r.out, w.told), cases) << c.r.out;
    EXPECT_EQ(count(c.r.out, "\nok    "), 0) << c.r.out;
    EXPECT_EQ(last_line(c.r.out), "0 passed, " + std::to_string(cases) + " failed");
    if (std::string(w.name) == "hangs") {
      // Each case ends within its limit and a second.
      EXPECT_LT(c.seconds, cases * 2.0);
    }
  }
}

TEST(Check, AProgramThatCannotBeRunIsTold) {
  suite::Scratch dir;
  dir.write("plain.txt", "not a program\n");
  // The literal is split because E is a hexadecimal digit: written as one piece, "\x7fE" would be
  // read as a single escape too large for a char.
  dir.write("garbage", "\x7f" "ELF garbage");
  chmod((dir / "garbage").c_str(), 0755);
  // Not executable, or not there: a usage error, before any case.
  for (const std::string program : {"./plain.txt", "./missing"}) {
    SCOPED_TRACE(program);
    const Checked c = check("divscan", {program}, dir);
    EXPECT_EQ(c.r.status, 2);
    EXPECT_EQ(c.r.out, "");
    EXPECT_NE(c.r.err.find("suite-check: cannot run " + program), std::string::npos) << c.r.err;
  }
  // Executable but of no format this machine runs: each case says so.
  const Checked c = check("divscan", {"--cases", "0", "./garbage"}, dir);
  EXPECT_EQ(c.r.status, 1);
  // The command was given as ./garbage, but the message shows it with the scratch directory's
  // path.
  EXPECT_NE(c.r.out.find("      cannot run " + (dir / "garbage").string() + ": Exec format error\n"),
            std::string::npos)
      << c.r.out;
  EXPECT_EQ(count(c.r.out, "\nok    "), 0);
  // No such program in the suite.
  const Checked none = check("nosuch", {"./garbage"}, dir);
  EXPECT_EQ(none.r.status, 2);
  EXPECT_NE(none.r.err.find("suite-check: no program named 'nosuch' in the suite\n"), std::string::npos);
}

TEST(Check, AUtf8SolutionPassesWithUtf8AndIsToldWithout) {
  suite::Scratch dir;
  // The wrapper turns its input from UTF-8 into GBK, runs the GBK program, and turns the output
  // back, so from outside it behaves as a correct solution written in UTF-8.
  const std::string wrapper = script(
      dir, "utf8.sh",
      "iconv -f UTF-8 -t GBK | \"" + programs.at("divscan") + "\" | iconv -f GBK -t UTF-8\n");
  const Checked with = check("divscan", {"--utf8", "--cases", "0", wrapper}, dir);
  EXPECT_EQ(with.r.status, 0) << with.r.out;
  EXPECT_NE(with.r.out.find("against the suite's divscan in UTF-8:"), std::string::npos);
  const Checked without = check("divscan", {"--cases", "0", wrapper}, dir);
  EXPECT_EQ(without.r.status, 1);
  EXPECT_NE(without.r.out.find("      note: this is the expected output in UTF-8, but the suite's "
                               "Chinese is GBK; check a UTF-8 program with --utf8\n"),
            std::string::npos)
      << without.r.out;
}

TEST(Check, ASeedReplaysTheSameSessions) {
  suite::Scratch dir;
  // Turning a into b makes sessions fail, which puts their details in the report. Comparing two
  // whole reports then shows more than that the totals agree.
  const std::string wrapper =
      script(dir, "changed.sh", "\"" + programs.at("wordsplit") + "\" | tr a b\n");
  const Checked first = check("wordsplit", {"--cases", "20", "--seed", "42", wrapper}, dir);
  const Checked again = check("wordsplit", {"--cases", "20", "--seed", "42", wrapper}, dir);
  EXPECT_EQ(first.r.status, 1);
  EXPECT_EQ(first.r.out, again.r.out);
  EXPECT_NE(first.r.out.find("suite-check wordsplit --seed 42 ..."), std::string::npos) << first.r.out;
}

}  // namespace
