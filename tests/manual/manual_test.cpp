// The README's example sessions, run for real.
//
// An example is an HTML comment that opens with "<!-- example" followed by a
// fenced block whose first line is "$ ./run NAME". The comment's lines say
// what the session needs:
//   input: "..."             what the user types (C escapes)
//   file NAME: "..."         a file present before the run
//   after NAME: "..."        a file's whole content after the run
//   after text NAME: "..."   the same for a file written in text mode, whose
//                            line breaks are the platform's
//   numbers vary             the numbers are random: any digits match
//   sample roster            the sample hero roster is input.dat
// The block shows the terminal: the program's output with the typed lines
// where the user typed them. Taking the typed lines out must leave exactly
// what the program prints, turned from GBK into UTF-8.
#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <sstream>

#include "runner.hpp"

namespace {

const std::map<std::string, std::string> programs = {
#include "programs.inc"
};

struct Example {
  int line = 0;  // where it starts in the README
  std::string program;
  std::string input;
  std::vector<std::pair<std::string, std::string>> files, after;
  std::vector<bool> after_text;  // for each of `after`: written in text mode
  bool numbers_vary = false;
  bool sample_roster = false;
  std::string screen;  // the fenced block after its "$ ./run" line
};

std::string unescape(const std::string& quoted) {
  std::string s;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      s += quoted[i];
      continue;
    }
    const char c = quoted[++i];
    if (c == 'n') s += '\n';
    else if (c == 't') s += '\t';
    else if (c == 'x') {
      s += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else s += c;
  }
  return s;
}

std::vector<Example> read_examples() {
  std::istringstream readme(suite::read_file(README_PATH));
  std::vector<Example> examples;
  std::string line;
  int number = 0;
  while (std::getline(readme, line)) {
    ++number;
    if (line != "<!-- example") continue;
    Example e;
    e.line = number;
    while (std::getline(readme, line) && line != "-->") {
      ++number;
      // "KEY: "VALUE"" where KEY is "input", "file NAME" or "after NAME".
      const std::size_t colon = line.find(": \"");
      const std::string key = line.substr(0, colon);
      const std::string name = key.substr(key.find(' ') + 1);
      if (line == "numbers vary") {
        e.numbers_vary = true;
      } else if (line == "sample roster") {
        e.sample_roster = true;
      } else if (colon != std::string::npos && line.back() == '"') {
        const std::string value = unescape(line.substr(colon + 2));
        if (key == "input") e.input = value;
        else if (key.rfind("file ", 0) == 0) e.files.emplace_back(name, value);
        else if (key.rfind("after text ", 0) == 0) {
          e.after.emplace_back(key.substr(11), value);
          e.after_text.push_back(true);
        } else if (key.rfind("after ", 0) == 0) {
          e.after.emplace_back(name, value);
          e.after_text.push_back(false);
        }
        else ADD_FAILURE() << "README line " << number << ": not understood: " << line;
      } else {
        ADD_FAILURE() << "README line " << number << ": not understood: " << line;
      }
    }
    std::getline(readme, line);  // the opening fence
    std::getline(readme, line);  // $ ./run NAME
    number += 3;
    if (line.rfind("$ ./run ", 0) != 0) {
      ADD_FAILURE() << "README line " << number << ": expected \"$ ./run NAME\"";
      continue;
    }
    e.program = line.substr(8);
    while (std::getline(readme, line) && line.rfind("```", 0) != 0) {
      ++number;
      e.screen += line + "\n";
    }
    examples.push_back(e);
  }
  return examples;
}

std::string convert(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  std::string in = text, out(text.size() * 2 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size(), dst_left = out.size();
  const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "not " << from << ": " << text;
  out.resize(out.size() - dst_left);
  return out;
}

// Takes the typed lines out of the screen, each where it was typed: the rest
// of the line it was typed on, and its line break.
std::string without_typing(std::string screen, const std::string& input, int line) {
  std::istringstream typed(input);
  std::string t;
  std::size_t pos = 0;
  while (std::getline(typed, t)) {
    const std::size_t at = screen.find(t + "\n", pos);
    if (at == std::string::npos) {
      ADD_FAILURE() << "README line " << line << ": typed line not shown: " << t;
      return screen;
    }
    screen.erase(at, t.size() + 1);
    pos = at;
  }
  return screen;
}

// The programs speak GBK; the README is UTF-8.
std::string gbk_to_utf8(const std::string& gbk) { return convert(gbk, "GBK", "UTF-8"); }
std::string utf8_to_gbk(const std::string& utf8) { return convert(utf8, "UTF-8", "GBK"); }

// Each number, with the blanks that pad its field, becomes one "#".
std::string any_numbers(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + (s[i] == '-' ? 1 : 0);
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      while (j < s.size() && s[j] == ' ') ++j;
      r += '#';
      i = j;
    } else {
      r += s[i++];
    }
  }
  return r;
}

TEST(Manual, EveryExampleSessionIsWhatTheProgramDoes) {
  const std::vector<Example> examples = read_examples();
  ASSERT_FALSE(examples.empty());
  for (const Example& e : examples) {
    SCOPED_TRACE("README example at line " + std::to_string(e.line) + ": " + e.program);
    const auto exe = programs.find(e.program);
    ASSERT_NE(exe, programs.end()) << "no such program";
    suite::Scratch dir;
    for (const auto& [name, bytes] : e.files) dir.write(name, bytes);
    if (e.sample_roster) dir.write("input.dat", suite::read_file(HEROBOOK_SAMPLE));
    std::string out = gbk_to_utf8(suite::run(exe->second, utf8_to_gbk(e.input), dir).out);
    if (out.empty() || out.back() != '\n') out += suite::console("\n");  // the block ends its last line
    std::string shown = suite::console(without_typing(e.screen, e.input, e.line));
    if (e.numbers_vary) {
      out = any_numbers(out);
      shown = any_numbers(shown);
    }
    EXPECT_EQ(shown, out);
    for (std::size_t i = 0; i < e.after.size(); ++i) {
      const auto& [name, bytes] = e.after[i];
      SCOPED_TRACE(name);
      EXPECT_EQ(gbk_to_utf8(dir.read(name)), e.after_text[i] ? suite::console(bytes) : bytes);
    }
  }
}

// The README's table of programs names the programs of the list, each with
// its directory, in the same order.
TEST(Manual, TheTableOfProgramsIsTheListOfPrograms) {
  std::vector<std::pair<std::string, std::string>> listed, tabled;
  std::istringstream list(suite::read_file(PROGRAMS_PATH));
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, dir;
    words >> name >> dir;
    listed.emplace_back(name, dir);
  }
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
