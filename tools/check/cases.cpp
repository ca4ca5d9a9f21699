/*
 * Parses two written forms of the same test data into Case objects: case lists, one statement at a
 * time, and the examples embedded in a README. Both rely on Reader, a small cursor over one line
 * that handles quoting, escapes, repetition and named values. read_case_list first joins
 * continuation lines, then lets each statement change either the shared names and draws or the
 * latest case, and stops at the first error. read_examples keeps going after an error and reports
 * the first. prepare() later turns a parsed case into real files in a directory.
 */
#include "cases.hpp"

#include "scratch.hpp"

#include <cstdlib>
#include <map>
#include <sstream>

namespace check {

namespace {

// Reads a statement's words and values from one line, left to right.
class Reader {
 public:
  // Text and names are held by reference, so both must outlive the reader.
  Reader(const std::string& text, Charset charset,
         const std::map<std::string, std::string>& names)
      : s_(text), charset_(charset), names_(names) {}

  bool at_end() {
    skip_blanks();
    return i_ >= s_.size();
  }

  // A bare word (up to a blank), or a quoted string taken as bytes.
  bool word(std::string& w) {
    // Running out of line returns false without setting a problem, which is why callers supply a
    // message of their own when problem() is empty.
    skip_blanks();
    if (i_ >= s_.size()) return false;
    w.clear();
    if (s_[i_] == '"') return string(w, false);
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t') ++i_;
    w = s_.substr(start, i_ - start);
    return true;
  }

  // The rest of the line, trimmed.
  std::string rest() {
    skip_blanks();
    std::string r = s_.substr(i_);
    i_ = s_.size();
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
    return r;
  }

  // Parts of a value, added to `v` until the end of the line.
  bool value(std::string& v) {
    // Parts are appended to what v already holds, and no parts at all still succeeds. A bare "in"
    // therefore means empty input, and a second "in" in the same case continues the first.
    while (!at_end()) {
      if (s_[i_] == '$') {
        const std::size_t start = ++i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t') ++i_;
        const auto found = names_.find(s_.substr(start, i_ - start));
        if (found == names_.end()) return fail("no value named $" + s_.substr(start, i_ - start));
        v += found->second;
        continue;
      }
      std::string part;
      if (s_[i_] != '"' || !string(part, true)) return fail("expected a quoted string or $NAME");
      // Blanks may stand on either side of the star: "ab" * 3 adds ababab. The limit of eight
      // digits keeps the count within a 32-bit long.
      skip_blanks();
      if (i_ < s_.size() && s_[i_] == '*') {
        ++i_;
        std::string count;
        if (!word(count) || count.empty() || count.size() > 8 ||
            count.find_first_not_of("0123456789") != std::string::npos)
          return fail("expected a count after *");
        const long n = std::strtol(count.c_str(), nullptr, 10);
        for (long k = 0; k < n; ++k) v += part;
      } else {
        v += part;
      }
    }
    return true;
  }

  const std::string& problem() const { return problem_; }

 private:
  void skip_blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

  bool fail(const std::string& why) {
    // The first problem is kept, as it lies nearest to the cause.
    if (problem_.empty()) problem_ = why;
    return false;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // A quoted string; its text is turned into the character set when
  // `convert` holds, its \xHH bytes never are.
  bool string(std::string& out, bool convert) {
    ++i_;  // the opening quote
    std::string text;
    // Converts the text gathered so far and empties the buffer. It runs before each \xHH byte and
    // at the closing quote, so raw bytes never pass through the GBK conversion while the
    // characters around them do.
    const auto flush = [&] {
      out += convert && charset_ == Charset::gbk ? utf8_to_gbk(text) : text;
      text.clear();
    };
    while (i_ < s_.size() && s_[i_] != '"') {
      if (s_[i_] != '\\') {
        text += s_[i_++];
        continue;
      }
      // A backslash at the very end of the line leaves the loop and is reported below as a missing
      // closing quote.
      if (++i_ >= s_.size()) break;
      const char c = s_[i_++];
      switch (c) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '0': text += '\0'; break;
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'x': {
          const int hi = i_ < s_.size() ? hex(s_[i_]) : -1;
          const int lo = i_ + 1 < s_.size() ? hex(s_[i_ + 1]) : -1;
          if (hi < 0 || lo < 0) return fail("\\x needs two hexadecimal digits");
          flush();
          out += static_cast<char>(hi * 16 + lo);
          i_ += 2;
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + c);
      }
    }
    if (i_ >= s_.size()) return fail("a string without its closing quote");
    ++i_;
    flush();
    return true;
  }

  const std::string& s_;
  Charset charset_;
  const std::map<std::string, std::string>& names_;
  std::size_t i_ = 0;
  std::string problem_;
};

// Splits the list into statements: a line that starts with a blank goes on
// with the line before it. Comment and empty lines are dropped.
std::vector<std::pair<int, std::string>> statements(const std::string& list) {
  std::vector<std::pair<int, std::string>> out;
  std::istringstream in(list);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A comment needs its # in the first column; after a blank, the # belongs to the continued
    // statement. A dropped line does not end a statement, so a continuation may follow a comment.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    if ((line[0] == ' ' || line[0] == '\t') && !out.empty()) {
      // The leading blank is kept, and it separates the joined words.
      out.back().second += line;
    } else {
      out.emplace_back(number, line);
    }
  }
  return out;
}

}  // namespace

const char* rule_word(Rule r) {
  switch (r) {
    case Rule::open: return "open";
    case Rule::mends: return "mends";
    case Rule::exercise: break;
  }
  return "";
}

// On an error this returns what was read up to that point, so callers must look at error and not
// at whether the list is empty.
CaseList read_case_list(const std::string& list, Charset charset, std::string& error) {
  CaseList read;
  std::vector<Case>& cases = read.cases;
  // The named values in the list's character set, and in UTF-8 for the
  // texts that stay UTF-8 (a choice's reason).
  std::map<std::string, std::string> names, utf8_names;
  error.clear();
  for (const auto& [number, line] : statements(list)) {
    Reader r(line, charset, names);
    std::string keyword, name, v;
    r.word(keyword);
    const auto bad = [&, n = number](const std::string& why) {
      error = "line " + std::to_string(n) + ": " + why;
      return read;
    };
    if (keyword == "let") {
      if (!r.word(name) || !r.value(v)) return bad(r.problem().empty() ? "let NAME VALUE" : r.problem());
      names[name] = v;
      // Reads the same line again for the UTF-8 map. The outcome needs no check: both maps hold
      // the same keys, so what the first reader accepted this one accepts too.
      Reader u(line, Charset::utf8, utf8_names);
      std::string skip, text;
      u.word(skip);
      u.word(skip);
      u.value(text);
      utf8_names[name] = text;
      continue;
    }
    if (keyword == "draws") {
      // draws LOW to HIGH largest|smallest first
      std::string low, to, high, order, first;
      // At most 18 digits fit in a long long, so std::stoll below cannot throw.
      const auto number_word = [](const std::string& w) {
        return !w.empty() && w.size() <= 18 && w.find_first_not_of("0123456789") == std::string::npos;
      };
      if (read.draws || !r.word(low) || !r.word(to) || !r.word(high) || !r.word(order) || !r.word(first) ||
          !r.at_end() || !number_word(low) || to != "to" || !number_word(high) ||
          (order != "largest" && order != "smallest") || first != "first")
        return bad(read.draws ? "a second 'draws'" : "draws LOW to HIGH largest|smallest first");
      read.draws = Draws{std::stoll(low), std::stoll(high), order == "largest"};
      if (read.draws->low > read.draws->high) return bad("draws: LOW above HIGH");
      continue;
    }
    if (keyword == "case") {
      const std::string title = r.rest();
      // Splits at the first colon followed by a space, so a title may contain more of them: "sort:
      // ties: kept" gives the group "sort" and the title "ties: kept".
      const std::size_t colon = title.find(": ");
      if (colon == std::string::npos || colon == 0) return bad("case GROUP: TITLE");
      Case c;
      c.group = title.substr(0, colon);
      c.title = title.substr(colon + 2);
      c.line = number;
      cases.push_back(c);
      continue;
    }
    if (cases.empty()) return bad("'" + keyword + "' before the first case");
    // Fetched anew for each statement, because adding a case can move the vector's elements.
    Case& c = cases.back();
    bool ok = true;
    if (keyword == "in") {
      ok = r.value(c.input);
    } else if (keyword == "out") {
      // Set even when no value follows, which then demands that the program print nothing.
      c.has_out = true;
      ok = r.value(c.out);
    } else if (keyword == "file") {
      ok = r.word(name) && r.value(v);
      c.files.emplace_back(name, v);
    } else if (keyword == "dir") {
      ok = r.word(name) && r.at_end();
      c.dirs.push_back(name);
    } else if (keyword == "link") {
      ok = r.word(name) && r.word(v) && r.at_end();
      c.links.emplace_back(name, v);
    } else if (keyword == "sample") {
      ok = r.word(name) && name == "roster" && r.at_end();
      c.sample_roster = true;
    } else if (keyword == "after") {
      After a;
      ok = r.word(name);
      // The word text is taken as a marker here, so a file of that name has to be written as
      // "after text text" and is compared as text.
      if (ok && name == "text") {
        a.text = true;
        ok = r.word(name);
      }
      a.name = name;
      ok = ok && r.value(a.bytes);
      c.after.push_back(a);
    } else if (keyword == "absent") {
      After a;
      ok = r.word(a.name) && r.at_end();
      a.absent = true;
      c.after.push_back(a);
    } else if (keyword == "numbers") {
      ok = r.word(name) && name == "vary" && r.at_end();
      c.numbers_vary = true;
    } else if (keyword == "choice") {
      // The rule must still be exercise, which makes a second choice in the same case an error.
      ok = r.word(name) && (name == "open" || name == "mends") && c.rule == Rule::exercise;
      c.rule = name == "open" ? Rule::open : Rule::mends;
      if (ok) {
        // The reason is read by a second reader that skips two words, so that it stays in UTF-8
        // even when the list is in GBK.
        Reader u(line, Charset::utf8, utf8_names);
        std::string skip;
        u.word(skip);
        u.word(skip);
        ok = u.value(c.why) && !c.why.empty();
        if (!ok && r.problem().empty()) return bad(u.problem().empty() ? "choice open|mends VALUE" : u.problem());
      }
    } else if (keyword == "not") {
      ok = r.word(name) && name == "on" && r.word(name) && (name == "windows" || name == "wasm");
      c.not_on.emplace_back(name, r.rest());
    } else {
      return bad("unknown statement '" + keyword + "'");
    }
    if (!ok) return bad(r.problem().empty() ? "cannot read '" + keyword + "'" : r.problem());
  }
  // Checked after the whole list is read, since the draws statement may come after the cases that
  // need it.
  for (const Case& c : cases) {
    if (c.numbers_vary && !read.draws) {
      error = "line " + std::to_string(c.line) +
              ": its numbers vary, but no 'draws' statement says what the program draws";
      break;
    }
  }
  return read;
}

std::vector<Case> read_cases(const std::string& list, Charset charset, std::string& error) {
  return read_case_list(list, charset, error).cases;
}

void prepare(const Case& c, const std::filesystem::path& dir, const std::filesystem::path& sample) {
  for (const auto& [name, bytes] : c.files) write_file(dir / name, bytes);
  for (const std::string& name : c.dirs) std::filesystem::create_directories(dir / name);
  // The target is stored as written, so a relative one is resolved from the link's own directory.
  // A name that already exists makes create_symlink throw.
  for (const auto& [name, target] : c.links) std::filesystem::create_symlink(target, dir / name);
  if (c.sample_roster) write_file(dir / "input.dat", read_file(sample));
}

namespace {

// Takes the typed lines out of the screen, each where it was typed: the rest
// of the line it was typed on, and its line break.
bool without_typing(std::string& screen, const std::string& input, std::string& missing) {
  std::istringstream typed(input);
  std::string t;
  std::size_t pos = 0;
  while (std::getline(typed, t)) {
    const std::size_t at = screen.find(t + "\n", pos);
    if (at == std::string::npos) {
      missing = t;
      return false;
    }
    screen.erase(at, t.size() + 1);
    pos = at;
  }
  return true;
}

}  // namespace

std::vector<Example> read_examples(const std::string& readme, std::string& error) {
  std::istringstream in(readme);
  std::vector<Example> examples;
  std::string line;
  int number = 0;
  error.clear();
  const std::map<std::string, std::string> no_names;
  const auto bad = [&](const std::string& why) {
    if (error.empty()) error = "README line " + std::to_string(number) + ": " + why;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line != "<!-- example") continue;
    Example e;
    Case& c = e.session;
    c.line = number;
    c.title = "README line " + std::to_string(number);
    while (std::getline(in, line) && line != "-->") {
      ++number;
      // KEY: "VALUE" where KEY is "input", "file NAME" or "after [text] NAME".
      const std::size_t colon = line.find(": \"");
      const std::string key = line.substr(0, colon);
      const std::string name = key.substr(key.find(' ') + 1);
      const bool choice = key == "choice open" || key == "choice mends";
      if (line == "numbers vary") {
        c.numbers_vary = true;
      } else if (line == "sample roster") {
        c.sample_roster = true;
      } else if (colon != std::string::npos && line.back() == '"') {
        // One quoted string, written as in a case list, kept in UTF-8.
        const std::string quoted = line.substr(colon + 2);
        // The reader refers to quoted, so that has to be a named variable and not a temporary.
        Reader r(quoted, Charset::utf8, no_names);
        std::string value;
        if (!r.value(value)) bad(r.problem() + ": " + line);
        // Among the keys below, "after text " must be tried before "after ", which is a prefix of
        // it.
        if (choice) {
          c.rule = key == "choice open" ? Rule::open : Rule::mends;
          c.why = value;
        } else if (key == "input") c.input = value;
        else if (key.rfind("file ", 0) == 0) c.files.emplace_back(name, value);
        else if (key.rfind("after text ", 0) == 0) c.after.push_back({key.substr(11), value, true, false});
        else if (key.rfind("after ", 0) == 0) c.after.push_back({name, value, false, false});
        else bad("not understood: " + line);
      } else {
        bad("not understood: " + line);
      }
    }
    std::getline(in, line);  // the opening fence
    std::getline(in, line);  // $ ./run NAME
    // Three lines: the closing --> that ended the loop above without being counted, the fence and
    // the command.
    number += 3;
    if (line.rfind("$ ./run ", 0) != 0) {
      bad("expected \"$ ./run NAME\"");
      continue;
    }
    e.program = line.substr(8);
    std::string screen;
    while (std::getline(in, line)) {
      ++number;  // (the closing fence too)
      if (line.rfind("```", 0) == 0) break;
      screen += line + "\n";
    }
    // Saved before without_typing edits the text: e.screen keeps the typed lines, while c.out
    // holds what the program itself prints.
    e.screen = screen;
    std::string missing;
    if (!without_typing(screen, c.input, missing)) bad("typed line not shown: " + missing);
    c.has_out = true;
    c.out = screen;
    examples.push_back(e);
  }
  return examples;
}

}  // namespace check
