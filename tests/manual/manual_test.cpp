// The README's example sessions, run for real.
//
// An example is an HTML comment that opens with "<!-- example" followed by a
// fenced block whose first line is "$ ./run NAME"; how one is written is told
// where the checker and the tests read them (tools/check/cases.hpp). Taking
// the typed lines out of the block must leave exactly what the program
// prints, turned from GBK into UTF-8.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "case_list.hpp"
#include "programs.hpp"
#include "runner.hpp"
#include "text.hpp"

namespace {

const std::map<std::string, std::string> programs = {
#include "programs.inc"
};

TEST(Manual, EveryExampleSessionIsWhatTheProgramDoes) {
  std::string error;
  const std::vector<check::Example> examples =
      check::read_examples(suite::read_file(README_PATH), error);
  EXPECT_EQ(error, "");
  ASSERT_FALSE(examples.empty());
  for (const check::Example& e : examples) {
    const check::Case& c = e.session;
    SCOPED_TRACE(c.title + ": " + e.program);
    const auto exe = programs.find(e.program);
    ASSERT_NE(exe, programs.end()) << "no such program";
    suite::Scratch dir;
    suite::prepare(c, dir);
    std::string out = check::gbk_to_utf8(suite::run(exe->second, check::utf8_to_gbk(c.input), dir).out);
    if (out.empty() || out.back() != '\n') out += suite::console("\n");  // the block ends its last line
    std::string shown = suite::console(c.out);
    if (c.numbers_vary) {
      out = check::number_layout(out);
      shown = check::number_layout(shown);
    }
    EXPECT_EQ(shown, out);
    for (const check::After& a : c.after) {
      SCOPED_TRACE(a.name);
      EXPECT_EQ(check::gbk_to_utf8(dir.read(a.name)), a.text ? suite::console(a.bytes) : a.bytes);
    }
  }
}

// The README's table of programs names the programs of the list, each with
// its directory, in the same order.
TEST(Manual, TheTableOfProgramsIsTheListOfPrograms) {
  std::vector<std::pair<std::string, std::string>> listed, tabled;
  std::string error;
  for (const check::Program& p : check::read_programs(suite::read_file(PROGRAMS_PATH), error))
    listed.emplace_back(p.name, p.dir);
  EXPECT_EQ(error, "");
  std::string line;
  std::istringstream readme(suite::read_file(README_PATH));
  bool in_section = false;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## The programs";
    // | `name` | `directory` | what it does |
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    const std::size_t name_end = line.find('`', 3);
    const std::size_t dir_bar = line.find("| `", name_end);
    if (name_end == std::string::npos || dir_bar == std::string::npos) continue;
    const std::size_t dir_start = dir_bar + 3;
    const std::size_t dir_end = line.find('`', dir_start);
    if (dir_end == std::string::npos) continue;
    tabled.emplace_back(line.substr(3, name_end - 3), line.substr(dir_start, dir_end - dir_start));
  }
  EXPECT_EQ(tabled, listed);
}

}  // namespace
