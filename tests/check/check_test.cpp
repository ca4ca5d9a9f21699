// The checker, run as a learner runs it, on the suite's own programs, on
// copies of them with one planted mistake each, and on wrappers that hang,
// crash, write to standard error, cannot be run or speak UTF-8.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "runner.hpp"

namespace {

// Maps a program's name to the path of the suite's own build. Besides being the reference that
// solutions are compared with, a path can serve as the solution that must pass, or sit inside a
// wrapper script. The keys also become the parameters of EveryProgram, in ascending order.
const std::map<std::string, std::string> programs = {
#include "programs.inc"
};

struct Checked {
  suite::Result r;
  double seconds = 0;
};

// The checker's command for program `name` with `args` (its options and the
// command to check), with the environment's words `env` first.
std::vector<std::string> check_command(const std::string& name, const std::vector<std::string>& args,
                                       const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"},
                                       const std::string& reference = "") {
  // Looked up with find rather than at, because some tests pass a name the suite does not have
  // ("nosuch", "divscna", even "--utf8"). Such a name has to reach the checker, with an empty
  // reference path, so that the checker's own message can be tested.
  const auto found = programs.find(name);
  // env takes the leading NAME=value words as settings and runs the first other word as the
  // command, so the words in `env` must stay in front of the checker's path.
  std::vector<std::string> argv = {"/usr/bin/env"};
  argv.insert(argv.end(), env.begin(), env.end());
  // The program's name comes last here and `args` follow it, since the checker wants its options
  // between NAME and PROGRAM. With one word in `env` the checker's path is at index 2 and
  // "--reference" at index 3; a test below inserts an option by that position.
  argv.insert(argv.end(), {SUITE_CHECK, "--reference",
                           !reference.empty() ? reference : found == programs.end() ? "" : found->second,
                           "--lists", CASES_DIR, "--readme", README_PATH, "--programs",
                           PROGRAMS_PATH, "--sample", HEROBOOK_SAMPLE, "--as", "suite-check", name});
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// Runs the checker for program `name` with `args`, in `dir`.
Checked check(const std::string& name, const std::vector<std::string>& args,
              const suite::Scratch& dir, const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"},
              const std::string& reference = "") {
  const std::vector<std::string> argv = check_command(name, args, env, reference);
  const auto start = std::chrono::steady_clock::now();
  Checked c;
  // The checker runs inside `dir`, so a test can name a solution relative to it, such as
  // "./garbage" or "./a.out".
  c.r = suite::run_command(argv, "", dir.path(), 600000);
  c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return c;
}

// A shell script in `dir`, made executable.
std::string script(const suite::Scratch& dir, const std::string& name, const std::string& body) {
  dir.write(name, "#!/bin/sh\n" + body);
  // Without the execute bit the checker would refuse the script as a usage error before any case,
  // as it does with plain.txt below.
  chmod((dir / name).c_str(), 0755);
  return (dir / name).string();
}

// The last line of the report, without its line break.
std::string last_line(std::string out) {
  // One final line break is dropped, or the search below would stop at it and give an empty line:
  // "a\nb\n" becomes "a\nb", and what follows the last break is "b".
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out.substr(out.rfind('\n') + 1);  // npos + 1 is 0: the whole of a single line
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character after the start of a match, so overlapping matches count too:
  // "aa" is in "aaa" twice. The patterns that begin with a line break and hold no other cannot
  // overlap.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Carries no state of its own; the parameter is a program's name, a key of `programs`.
class EveryProgram : public ::testing::TestWithParam<std::string> {};

// Each program of the suite passes against itself: the README's sessions, its
// tests' cases and random sessions, all of them counted.
TEST_P(EveryProgram, PassesAgainstItself) {
  const std::string& name = GetParam();
  suite::Scratch dir;
  const Checked c = check(name, {"--cases", "10", programs.at(name)}, dir);
  EXPECT_EQ(c.r.status, 0) << c.r.out;
  EXPECT_EQ(c.r.err, "");
  EXPECT_NE(last_line(c.r.out).find(" passed, 0 failed; the suite's choices: "), std::string::npos);
  // The summary has to hold the phrase twice, once for the exercise and once for the suite's
  // choices: first and last position differ only then. With one match they are equal, and with
  // none both are npos, so either way the check fails.
  EXPECT_NE(last_line(c.r.out).find(" passed, 0 failed"), last_line(c.r.out).rfind(" passed, 0 failed"));
  EXPECT_EQ(count(c.r.out, "FAIL"), 0) << c.r.out;
  EXPECT_NE(c.r.out.find("1 session from the README"), std::string::npos) << c.r.out;
  // The space before the 0 matters: "10 cases from its tests" does not contain " 0 cases from its
  // tests", so a count that merely ends in 0 is accepted and an empty case list is not.
  EXPECT_EQ(c.r.out.find(" 0 cases from its tests"), std::string::npos) << c.r.out;
  EXPECT_NE(c.r.out.find(", 10 random sessions (seed "), std::string::npos) << c.r.out;
}

std::vector<std::string> program_names() {
  std::vector<std::string> names;
  for (const auto& [name, path] : programs) names.push_back(name);
  return names;
}

// The program's name is used as the test's name, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates. The map's keys are unique; a new program whose name has a
// hyphen would need converting here.
INSTANTIATE_TEST_SUITE_P(Check, EveryProgram, ::testing::ValuesIn(program_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(Check, PlantedFaultsAreCaughtByTheRightCase) {
  struct Fault {
    const char* name;
    std::string exe;
    std::vector<std::string> options;
    std::vector<std::string> told;  // lines of the report, each whole
  };
  // The texts are the checker's exact wording. Columns count from 1: the prompt "please input two
  // numbers" has 24 characters, so divscan's difference at column 24 is its final "s", where the
  // faulty program already breaks the line. The nodechain fault hangs, so it gets a limit of one
  // second to keep the test short.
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
    // --strict makes a failed choice of the suite's count towards the exit status; without it a
    // fault seen only in such cases would still end with 0, and the test expects 1 for each fault.
    // The program goes last, because words after it are meant for the program itself.
    args.insert(args.end(), {"--strict", "--cases", "0", f.exe});
    const Checked c = check(f.name, args, dir);
    EXPECT_EQ(c.r.status, 1);
    EXPECT_EQ(c.r.err, "");
    // The line breaks on both sides make the match a whole line, so a told line that is just the
    // beginning of a longer reported one does not count.
    for (const std::string& line : f.told)
      EXPECT_NE(c.r.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << c.r.out;
    EXPECT_NE(c.r.out.find("\nFAIL  "), std::string::npos);
  }
}

TEST(Check, AChangedByteIsShownWithItsLineAndColumn) {
  suite::Scratch dir;
  // The wrapper runs the right program and changes a 36 at the end of a line into 37. The least
  // common multiple of 12 and 18 is 36, so that pair must fail, while the pair of equal numbers
  // still passes.
  const std::string wrapper =
      script(dir, "changed.sh", "\"" + programs.at("divscan") + "\" | sed 's/36$/37/'\n");
  const Checked c = check("divscan", {"--cases", "3", wrapper}, dir);
  EXPECT_EQ(c.r.status, 1);
  // The column counts characters, not bytes: eleven Chinese characters come before the number, so
  // its 3 is at column 12 and its 6 at column 13. Counted in GBK bytes, two for each Chinese
  // character, the 6 would be at 24.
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
  // exec replaces the shell, so the process the checker started is itself the one that sleeps or
  // prints, and stopping it leaves no child behind. In "crashes", $$ is the shell's own number, so
  // the wrapper dies of the signal. "noisy" gives the right output and fails for its standard
  // error alone.
  const Wrapper wrappers[] = {
      {"hangs", "exec sleep 60\n", "      did not end within 1 s (--timeout S allows more)\n"},
      {"crashes", "kill -SEGV $$\n", "      was killed by signal 11 (Segmentation fault)\n"},
      {"noisy", "echo 'a word on errors' >&2\nexec \"" + divscan + "\"\n",
       "      wrote to standard error: \"a word on errors\\n\"\n"},
      {"endless", "exec yes\n", "      printed more than 64 MiB, and was stopped\n"},
  };
  for (const Wrapper& w : wrappers) {
    SCOPED_TRACE(w.name);
    // The hanging program gets one second, since it uses up its limit in each case. The others get
    // 20, so that "endless" reaches the limit on output before the limit on time.
    const std::string limit = std::string(w.name) == "hangs" ? "1" : "20";
    const Checked c = check("divscan", {"--timeout", limit, "--cases", "1", script(dir, w.name, w.body)}, dir);
    EXPECT_EQ(c.r.status, 1);
    // The counts are compared with each other because the number of cases depends on the case
    // list: there must be as many explanations as failures, and no case may pass.
    const int cases = count(c.r.out, "\nFAIL  ");
    EXPECT_EQ(count(c.r.out, w.told), cases) << c.r.out;
    EXPECT_EQ(count(c.r.out, "\nok    "), 0) << c.r.out;
    if (std::string(w.name) == "hangs") {
      // Three cases in a row that do not end stop the check.
      EXPECT_EQ(cases, 3) << c.r.out;
      EXPECT_NE(c.r.out.find("\nstopped: the program did not end in time in 3 cases in a row"),
                std::string::npos)
          << c.r.out;
    }
  }
}

TEST(Check, AProgramThatCannotBeRunIsTold) {
  suite::Scratch dir;
  // Written without the execute bit, so the file is there but cannot be run.
  dir.write("plain.txt", "not a program\n");
  // The literal is split because E is a hexadecimal digit: written in one piece, the escape would
  // run on as \x7fE and no longer stand for one byte. The file begins like an ELF program and is
  // nothing beyond that.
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
  // The file has its execute bit, so it passes the check made before the cases and fails when it
  // is started. That makes it a failed check with status 1, not a usage error with status 2.
  EXPECT_EQ(c.r.status, 1);
  EXPECT_NE(c.r.out.find("      cannot run " + (dir / "garbage").string() + ": Exec format error\n"),
            std::string::npos)
      << c.r.out;
  EXPECT_EQ(count(c.r.out, "\nok    "), 0);
  // No such program in the suite.
  const Checked none = check("nosuch", {"./garbage"}, dir);
  EXPECT_EQ(none.r.status, 2);
  EXPECT_NE(none.r.err.find("suite-check: no program named 'nosuch' in the suite; its programs, the closest "
                            "first: "),
            std::string::npos);
}

TEST(Check, AUtf8SolutionPassesWithUtf8AndIsToldWithout) {
  suite::Scratch dir;
  // Turns divscan into a program that speaks UTF-8: its input is converted to GBK on the way in
  // and its output back on the way out.
  const std::string wrapper = script(
      dir, "utf8.sh",
      "iconv -f UTF-8 -t GBK | \"" + programs.at("divscan") + "\" | iconv -f GBK -t UTF-8\n");
  const Checked with = check("divscan", {"--utf8", "--cases", "0", wrapper}, dir);
  EXPECT_EQ(with.r.status, 0) << with.r.out;
  EXPECT_NE(with.r.out.find("against the suite's divscan in UTF-8:"), std::string::npos);
  // The same wrapper without --utf8 has to fail, and the report must recognise that the output
  // differs in its encoding alone and name the option that helps.
  const Checked without = check("divscan", {"--cases", "0", wrapper}, dir);
  EXPECT_EQ(without.r.status, 1);
  EXPECT_NE(without.r.out.find("      note: this is the expected output in UTF-8, but the suite's "
                               "Chinese is GBK; check a UTF-8 program with --utf8\n"),
            std::string::npos)
      << without.r.out;
}

TEST(Check, ASeedReplaysTheSameSessions) {
  suite::Scratch dir;
  // Changing each a in the output to b makes cases fail, so the two reports compared below hold
  // details of failures and not just a list of passes.
  const std::string wrapper =
      script(dir, "changed.sh", "\"" + programs.at("wordsplit") + "\" | tr a b\n");
  const Checked first = check("wordsplit", {"--cases", "20", "--seed", "42", wrapper}, dir);
  const Checked again = check("wordsplit", {"--cases", "20", "--seed", "42", wrapper}, dir);
  EXPECT_EQ(first.r.status, 1);
  // The whole reports are compared, so nothing that varies between runs, such as a time taken or a
  // directory made for one run, may appear in a report like this one.
  EXPECT_EQ(first.r.out, again.r.out);
  EXPECT_NE(first.r.out.find("suite-check wordsplit --seed 42 ..."), std::string::npos) << first.r.out;
}

// Learners' solutions that do what the exercise asks and choose otherwise
// where it leaves the choice open, or keep the classic version's faults:
// the exercise's verdict passes them, listing where they differ from the
// suite's choices; --strict holds those too.
TEST(Check, ASolutionOfTheExerciseMeetsItWhateverItChoosesWhereItIsOpen) {
  struct Learner {
    const char* name;
    std::string exe;
    std::vector<std::string> options;
  };
  const Learner learners[] = {
      {"divscan", EXE_learner_divscan_classic, {}},
      {"divscan", EXE_learner_divscan_classic_utf8, {"--utf8"}},
      {"nodechain", EXE_learner_nodechain_silent, {}},
      {"nodechain", EXE_learner_nodechain_silent_utf8, {"--utf8"}},
      {"numkeep", EXE_learner_numkeep_plain_utf8, {"--utf8"}},
      {"herobook", EXE_learner_herobook_plain, {}},
      {"herobook", EXE_learner_herobook_plain_utf8, {"--utf8"}},
      {"binform", EXE_learner_binform_reads_on, {}},
      {"strcut", EXE_learner_strcut_plain, {}},
      {"repsum", EXE_learner_repsum_plain, {}},
  };
  for (const Learner& l : learners) {
    SCOPED_TRACE(l.exe);
    suite::Scratch dir;
    std::vector<std::string> args = l.options;
    // The seed is fixed because the strict run below is judged by the failures of this one; both
    // must meet the same random sessions.
    args.insert(args.end(), {"--cases", "20", "--seed", "7", l.exe});
    const Checked c = check(l.name, args, dir, {"LC_ALL=C.UTF-8"},
                            "");
    EXPECT_EQ(c.r.status, 0) << c.r.out;
    EXPECT_EQ(c.r.err, "");
    EXPECT_NE(last_line(c.r.out).find("the exercise: "), std::string::npos);
    EXPECT_NE(last_line(c.r.out).find(" passed, 0 failed; the suite's choices: "), std::string::npos)
        << c.r.out;
    // Each failure is a choice of the suite's, told as such.
    EXPECT_EQ(count(c.r.out, "\nFAIL  "), count(c.r.out, "\n      the suite's own choice")) << c.r.out;
    // Put at the front, since an option after the program would go to the program.
    args.insert(args.begin(), "--strict");
    const Checked strict = check(l.name, args, dir, {"LC_ALL=C.UTF-8"},
                                 "");
    // What --strict should return follows from the first report: 1 if it listed a failure, which
    // was then a choice of the suite's, and 0 if it listed none.
    EXPECT_EQ(strict.r.status, count(c.r.out, "\nFAIL  ") > 0 ? 1 : 0) << strict.r.out;
  }
  // The classic version's overflow is one of the choices it is told of.
  suite::Scratch dir;
  const Checked classic = check("divscan", {"--cases", "0", EXE_learner_divscan_classic}, dir);
  EXPECT_NE(classic.r.out.find("\nFAIL  pair: a product beyond 32 bits\n"), std::string::npos) << classic.r.out;
  EXPECT_NE(classic.r.out.find("\nIt does what the exercise asks in every case checked; it differs from the "
                               "suite's own choices in "),
            std::string::npos);
}

TEST(Check, TheExercisesCasesComeFirstAndTheSuitesChoicesAfter) {
  suite::Scratch dir;
  const Checked c = check("divscan", {"--cases", "0", programs.at("divscan")}, dir);
  const std::size_t exercise = c.r.out.find("\nThe exercise's cases (");
  const std::size_t choices = c.r.out.find("\nThe suite's own choices (");
  ASSERT_NE(exercise, std::string::npos) << c.r.out;
  ASSERT_NE(choices, std::string::npos) << c.r.out;
  EXPECT_LT(exercise, choices);
  // The README's sessions belong to the exercise's part and the refusals to the suite's choices,
  // so their lines must stand on the matching sides of the two headings.
  EXPECT_LT(exercise, c.r.out.find("\nok    manual: README line "));
  EXPECT_GT(c.r.out.find("\nok    refusal: "), choices);
}

TEST(Check, OnlyAndMaxFailuresChooseAndStopTheCases) {
  suite::Scratch dir;
  const Checked only = check("divscan", {"--cases", "5", "--only", "refusal", programs.at("divscan")}, dir);
  EXPECT_EQ(only.r.status, 0) << only.r.out;
  EXPECT_GT(count(only.r.out, "\nok    refusal: "), 1);
  // The difference is 0 only if each passed case is a refusal, which shows that --only left out
  // the README's sessions and the other groups.
  EXPECT_EQ(count(only.r.out, "\nok    ") - count(only.r.out, "\nok    refusal: "), 0) << only.r.out;
  // This fault spoils the prompt, so far more than two cases would fail; a count of exactly 2
  // shows that the check stopped there.
  const Checked stop = check("divscan", {"--cases", "0", "--max-failures", "2", EXE_fault_divscan}, dir);
  EXPECT_EQ(stop.r.status, 1);
  EXPECT_EQ(count(stop.r.out, "\nFAIL  "), 2) << stop.r.out;
  EXPECT_NE(stop.r.out.find("\nstopped: 2 failed cases, as --max-failures 2 asks; "), std::string::npos);
}

TEST(Check, ACrashShowsWhatTheProgramPrintedBeforeIt) {
  suite::Scratch dir;
  // --only finds its text within a case's title: "12 18" picks "pair: 12 18".
  const Checked c = check("divscan", {"--cases", "0", "--only", "12 18", EXE_fault_divscan_crash}, dir);
  EXPECT_EQ(c.r.status, 1);
  EXPECT_NE(c.r.out.find("      was killed by signal "), std::string::npos) << c.r.out;
  EXPECT_NE(c.r.out.find("        before it, it printed: \"please input two numbers\\n\""), std::string::npos)
      << c.r.out;
}

TEST(Check, RandsortsHeadingAndRangeAreChecked) {
  // The numbers come from the clock, so two runs cannot be compared digit by digit. A wrong
  // heading and a number out of range must be noticed all the same, both in the case of twenty
  // thousand numbers.
  for (const std::string exe : {EXE_fault_randsort_range, EXE_fault_randsort_heading}) {
    SCOPED_TRACE(exe);
    suite::Scratch dir;
    const Checked c = check("randsort", {"--cases", "0", exe}, dir);
    EXPECT_EQ(c.r.status, 1) << c.r.out;
    EXPECT_NE(c.r.out.find("\nFAIL  sorted: twenty thousand numbers\n"), std::string::npos) << c.r.out;
    EXPECT_EQ(c.r.out.find("#"), std::string::npos) << c.r.out;
  }
}

// The suite's own program not finishing a case leaves it unchecked, which
// is no failure.
TEST(Check, ACaseTheSuitesProgramDoesNotFinishIsNotChecked) {
  suite::Scratch dir;
  // Stands in for the suite's own program. $(cat) drops final line breaks, so the test matches "12
  // 18" with or without one. That case sleeps; other input is handed on to the real divscan.
  const std::string slow = script(dir, "slow.sh",
                                  "input=$(cat)\n"
                                  "[ \"$input\" = \"12 18\" ] && exec sleep 60\n"
                                  "printf '%s' \"$input\" | exec \"" + programs.at("divscan") + "\"\n");
  std::vector<std::string> argv = check_command("divscan", {"--cases", "0", "--only", "12 18", programs.at("divscan")},
                                                {"LC_ALL=C.UTF-8"}, slow);
  // Index 3 is just after the checker's path: env, one setting and the path come before it. With a
  // second word in the environment list the option would land before the path and break the
  // command.
  argv.insert(argv.begin() + 3, {"--reference-timeout", "1"});
  const suite::Result r = suite::run_command(argv, "", dir.path(), 600000);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\n--    pair: 12 18\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not checked: the suite's own program did not finish this case"), std::string::npos);
  EXPECT_NE(last_line(r.out).find("; 1 not checked"), std::string::npos) << r.out;
}

// Whether process `pid` is still there.
bool alive(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

TEST(Check, CtrlCEndsTheCheckWithItsProgramsAndDirectories) {
  // Both signals are tried, each with a fresh directory, so the second round cannot be misled by
  // process numbers left from the first.
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    suite::Scratch dir;
    // The checker gets a temporary directory of its own through TMPDIR, so that anything it leaves
    // behind can be seen.
    std::filesystem::create_directory(dir / "tmp");
    // exec keeps the process number, so the number written by the shell is later that of the
    // sleeping program. Appending keeps the numbers of several programs when cases run side by
    // side.
    const std::string hangs = script(dir, "hangs.sh", "echo $$ >> \"" + (dir / "pids").string() + "\"\nexec sleep 600\n");
    std::vector<std::string> argv = check_command("divscan", {"--cases", "0", hangs},
                                                  {"LC_ALL=C.UTF-8", "TMPDIR=" + (dir / "tmp").string()});
    // execv wants an array of pointers ending in a null. They point into the strings of `argv`,
    // which therefore must not change from here on. It is built before the fork, leaving the child
    // little to do.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // Started by hand instead of through check(), which returns only when the checker has ended:
    // the test needs its process number to signal it while it runs.
    const pid_t checker = fork();
    ASSERT_GE(checker, 0);
    if (checker == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execv(args[0], args.data());
      // Reached only if execv fails. _exit leaves at once, without running the exit handlers or
      // flushing the buffers the child inherited from the test program.
      _exit(127);
    }
    // Waits for the hanging program to start.
    for (int i = 0; i < 600 && !dir.exists("pids"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The shell creates the file before echo writes to it, so the file being there does not mean
    // the number is. The pause lets the number be written and the sleep begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(checker, sig);
    int status = 0;
    waitpid(checker, &status, 0);
    // The checker has to die of the signal itself, after cleaning up, so that whoever started it
    // can tell it was interrupted; an ordinary exit with some status does not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    std::ifstream pids(dir / "pids");
    int pid = 0, seen = 0;
    while (pids >> pid) {
      ++seen;
      // alive() sends signal 0, which delivers nothing and only tests for the process. A process
      // that has ended but has not been waited for still counts as there.
      EXPECT_FALSE(alive(pid)) << pid;
    }
    // Without this an empty file would pass, since the loop would check nothing.
    EXPECT_GE(seen, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  }
}

TEST(Check, AMistakeInTheCommandIsToldBeforeAnyCase) {
  suite::Scratch dir;
  script(dir, "a.out", "exit 0\n");
  dir.write("divscan.c", "int main(void) { return 0; }\n");
  struct Mistake {
    std::string name;
    std::vector<std::string> args;
    std::string told;
  };
  // "a.out" without a slash is looked up as a command, not in the directory, hence the hint. In
  // the "--utf8" entry the option takes the place of the name, so the real name opens its
  // arguments. Texts ending in a colon, comma or semicolon stop where the message goes on.
  const Mistake mistakes[] = {
      {"divscan", {"a.out"}, "suite-check: cannot run a.out: no such command; did you mean ./a.out?\n"},
      {"divscan", {"./divscan.c"}, "suite-check: cannot run ./divscan.c: "},
      {"divscan", {"divscan.c"}, "suite-check: cannot run divscan.c: "},
      {"divscan", {"sh", "missing.sh"}, "suite-check: sh missing.sh: there is no missing.sh in "},
      {"divscna", {"./a.out"}, "suite-check: no program named 'divscna' in the suite; its programs, the "
                               "closest first: divscan, "},
      {"--utf8", {"divscan", "./a.out"}, "suite-check: --utf8 comes after NAME: suite-check NAME --utf8 PROGRAM\n"},
      {"divscan", {"./a.out", "--utf8"}, "suite-check: --utf8 after PROGRAM would go to your program; "},
      {"divscan", {"--report", "x.txt", "./a.out"}, "suite-check: --report x.txt: "},
      {"divscan", {"--jobs", "0", "./a.out"}, "suite-check: --jobs takes a whole number from 1 to 256\n"},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.told);
    const Checked c = check(m.name, m.args, dir);
    EXPECT_EQ(c.r.status, 2);
    EXPECT_EQ(c.r.out, "");
    // The message has to be the first thing on standard error, not merely somewhere in it.
    EXPECT_EQ(c.r.err.find(m.told), 0u) << c.r.err;
  }
  // A source given as the program says how to build it.
  const Checked source = check("divscan", {"./divscan.c"}, dir);
  EXPECT_NE(source.r.err.find("cc "), std::string::npos) << source.r.err;
}

// A class at once: a right solution, one with a mistake, one that hangs.
TEST(Check, EachChecksAFolderOfSolutionsIntoOneTableAndReports) {
  suite::Scratch dir;
  // Must come before the scripts, which are written into this folder.
  std::filesystem::create_directory(dir / "class");
  const suite::Scratch& d = dir;
  script(d, "class/ann", "exec \"" + programs.at("divscan") + "\"\n");
  script(d, "class/bob", "exec \"" + std::string(EXE_fault_divscan) + "\"\n");
  script(d, "class/cat", "exec sleep 60\n");
  // Two reports are asked for in one run, one as XML and one as JSON. The time limit of one second
  // is for cat, which hangs in each case.
  const Checked c = check("divscan", {"--cases", "3", "--seed", "5", "--timeout", "1", "--each",
                                      (dir / "class").string(), "--report", (dir / "out.xml").string(),
                                      "--report", (dir / "out.json").string()},
                          dir);
  EXPECT_EQ(c.r.status, 1) << c.r.out;
  EXPECT_EQ(c.r.err, "");
  // Each solution starts at least two lines: one as it is checked and one in the table.
  for (const char* name : {"\nann ", "\nbob ", "\ncat "}) EXPECT_GE(count(c.r.out, name), 2) << name << c.r.out;
  const std::string xml = dir.read("out.xml");
  EXPECT_EQ(count(xml, "<testsuite "), 3) << xml;
  // Each solution's counts: ann fails nothing, bob and cat fail the
  // exercise, and each failure is one <failure>.
  const auto suite_of = [&](const std::string& name) {
    const std::size_t at = xml.find("<testsuite name=\"" + name + "\"");
    return at == std::string::npos ? std::string() : xml.substr(at, xml.find("</testsuite>", at) - at);
  };
  EXPECT_NE(suite_of("ann").find(" failures=\"0\""), std::string::npos) << xml;
  for (const char* name : {"ann", "bob", "cat"}) {
    const std::string s = suite_of(name);
    // 11 is the length of the text searched for, up to and including its quotation mark, so `at`
    // is the first digit of the count; the next quotation mark ends it. The 8 below does the same
    // for the tests attribute.
    const std::size_t at = s.find(" failures=\"") + 11;
    EXPECT_EQ(std::to_string(count(s, "<failure ")), s.substr(at, s.find('"', at) - at)) << name << xml;
    const std::size_t tests = s.find(" tests=\"") + 8;
    EXPECT_EQ(std::to_string(count(s, "<testcase ")), s.substr(tests, s.find('"', tests) - tests)) << name;
  }
  EXPECT_EQ(suite_of("bob").find(" failures=\"0\""), std::string::npos);
  EXPECT_EQ(suite_of("cat").find(" failures=\"0\""), std::string::npos);
  // xmllint is not on every machine; where it is missing, this step is left out and the counts
  // above still hold.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const suite::Result lint = suite::run_command({"/bin/sh", "-c", "xmllint --noout out.xml"}, "", dir.path());
    EXPECT_EQ(lint.status, 0) << lint.err;
  }
  EXPECT_NE(dir.read("out.json").find("\"ann\""), std::string::npos);
}

// The report without the time the suite's program took on a case that timed
// out, which a busy machine changes from run to run.
std::string untimed(std::string report) {
  for (std::size_t at = report.find(" and the "); at != std::string::npos; at = report.find(" and the ", at)) {
    const std::size_t end = report.find(" s the suite's own program took", at);
    // Without the closing words on the same line, this " and the " belongs to some other sentence.
    // It is kept, and the search goes on one character later.
    if (end == std::string::npos || report.find('\n', at) < end) {
      ++at;
      continue;
    }
    // 31 is the length of the closing phrase. "x and the 0.4 s the suite's own program took y"
    // becomes "x y".
    report.erase(at, end + 31 - at);
  }
  return report;
}

// Cases run several at a time give the report of one at a time, byte for
// byte, in the same order: whatever the solution does, and where the
// in-order rules stop the check.
TEST(Check, JobsGiveTheReportOfOneAtATime) {
  suite::Scratch dir;
  const std::string hangs = script(dir, "hangs.sh", "exec sleep 60\n");
  // Input that begins with 12 starts two seconds late, so with four jobs later cases finish first
  // and the report has to put them back in order. head takes those bytes from the input, so
  // divscan reads what is left, in both runs alike.
  const std::string slow_start = script(dir, "late.sh", "case \"$(head -c 2)\" in 12) sleep 2;; esac\nexec \"" +
                                                            programs.at("divscan") + "\"\n");
  struct Run {
    const char* what;
    std::string name;
    std::vector<std::string> args;
  };
  const Run runs[] = {
      {"right", "divscan", {"--cases", "10", programs.at("divscan")}},
      {"wrong", "divscan", {"--cases", "10", EXE_fault_divscan}},
      {"UTF-8", "divscan", {"--cases", "10", "--utf8", EXE_learner_divscan_classic_utf8}},
      {"crashes", "divscan", {"--cases", "3", EXE_fault_divscan_crash}},
      {"hangs", "divscan", {"--timeout", "1", hangs}},
      {"the first case slow", "divscan", {"--cases", "3", slow_start}},
      {"--max-failures", "divscan", {"--cases", "5", "--max-failures", "3", EXE_fault_divscan}},
      {"hangs at the end of input", "nodechain", {"--timeout", "1", "--cases", "5", EXE_fault_nodechain}},
      {"herobook in UTF-8", "herobook", {"--cases", "5", "--utf8", EXE_learner_herobook_plain_utf8}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    std::vector<std::string> one = {"--seed", "77", "--jobs", "1"}, four = {"--seed", "77", "--jobs", "4"};
    one.insert(one.end(), run.args.begin(), run.args.end());
    four.insert(four.end(), run.args.begin(), run.args.end());
    // The first run is over before the second begins, so they do not slow each other down; with
    // limits of one second that could change a result.
    const Checked a = check(run.name, one, dir), b = check(run.name, four, dir);
    EXPECT_EQ(untimed(b.r.out), untimed(a.r.out));
    EXPECT_EQ(b.r.status, a.r.status);
    EXPECT_EQ(b.r.err, "");
  }
  // The stops, as one at a time makes them.
  const Checked hung = check("divscan", {"--seed", "77", "--jobs", "4", "--timeout", "1", hangs}, dir);
  EXPECT_NE(hung.r.out.find("\nstopped: the program did not end in time in 3 cases in a row"), std::string::npos)
      << hung.r.out;
  // With four jobs a fourth hanging case may already be running when the third is counted; it must
  // not appear in the report.
  EXPECT_EQ(count(hung.r.out, "\nFAIL  "), 3) << hung.r.out;
  const Checked failing =
      check("divscan", {"--seed", "77", "--jobs", "4", "--max-failures", "3", EXE_fault_divscan}, dir);
  EXPECT_EQ(count(failing.r.out, "\nFAIL  "), 3) << failing.r.out;
  EXPECT_NE(failing.r.out.find("\nstopped: 3 failed cases, as --max-failures 3 asks; "), std::string::npos);
}

// A class checked several solutions at a time gives the lines and the table
// of one at a time, in the solutions' order.
TEST(Check, EachWithJobsGivesTheTableOfOneAtATime) {
  suite::Scratch dir;
  std::filesystem::create_directory(dir / "class");
  const suite::Scratch& d = dir;
  script(d, "class/ann", "exec \"" + programs.at("divscan") + "\"\n");
  script(d, "class/bob", "exec \"" + std::string(EXE_fault_divscan) + "\"\n");
  script(d, "class/cat", "exec sleep 60\n");
  script(d, "class/dan", "exec \"" + std::string(EXE_learner_divscan_classic) + "\"\n");
  // eve.c is valid C that prints nothing, fay.c does not compile, and notes.txt is no program at
  // all. Here they need only be treated alike whatever the number of jobs.
  d.write("class/eve.c", "int main(void) { return 0; }\n");
  d.write("class/fay.c", "int main(void) { return }\n");
  d.write("class/notes.txt", "not a program\n");
  std::string first;
  // The run with one job comes first and sets the report the others must match. Eight is more than
  // the files in the folder, so there are also more jobs than solutions.
  for (const char* jobs : {"1", "3", "8"}) {
    SCOPED_TRACE(jobs);
    const Checked c = check("divscan", {"--cases", "4", "--seed", "5", "--timeout", "1", "--jobs", jobs,
                                        "--max-failures", "6", "--each", (dir / "class").string()},
                            dir);
    EXPECT_EQ(c.r.status, 1);
    EXPECT_EQ(c.r.err, "");
    EXPECT_EQ(count(c.r.out, "\nann "), 2) << c.r.out;
    if (first.empty()) first = c.r.out;
    else EXPECT_EQ(c.r.out, first);
  }
}

}  // namespace
