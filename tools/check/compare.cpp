#include "compare.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "hero_record.hpp"

namespace check {

namespace {

// The length of the character at `s[i]` in the charset: a GBK pair, a
// UTF-8 sequence, or one byte.
std::size_t char_length(const std::string& s, std::size_t i, Charset charset) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  if (charset == Charset::gbk) {
    // The lead and trail ranges of a GBK pair. A lead byte that is cut off or has no valid trail
    // counts as one character, so damaged output can still be walked.
    if (c >= 0x81 && c <= 0xfe && i + 1 < s.size()) {
      const auto t = static_cast<unsigned char>(s[i + 1]);
      if (t >= 0x40 && t <= 0xfe && t != 0x7f) return 2;
    }
    return 1;
  }
  // At least 1, because the caller advances by this length and a zero would keep it in place for
  // ever.
  return std::max<std::size_t>(utf8_length(s, i), 1);
}

// Keeps the line break, so that two lines differing only in it do not look alike.
std::string line_at(const std::string& s, std::size_t start) {
  const std::size_t end = s.find('\n', start);
  return s.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

std::string hex_bytes(const std::string& bytes) {
  std::string h;
  for (const char c : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%s%02x", h.empty() ? "" : " ", static_cast<unsigned char>(c));
    h += buf;
  }
  return h;
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where two texts first differ, at the start of a character of the
// expected text, with its line (from 1), column (in characters, from 1)
// and the offset of its line.
struct Spot {
  std::size_t at = 0, line = 1, column = 1, line_start = 0;
};

Spot first_spot(const std::string& expected, const std::string& got, Charset charset) {
  Spot s;
  for (std::size_t i = 0; i < expected.size();) {
    const std::size_t n = char_length(expected, i, charset);
    if (expected.compare(i, n, got, std::min(i, got.size()), n) != 0) break;
    i += n;
    s.at = i;
    if (expected[i - 1] == '\n') {
      ++s.line;
      s.line_start = i;
      s.column = 1;
    } else {
      ++s.column;
    }
  }
  return s;
}

// A text difference as it is told: the characters at the spot and the
// lines that hold it, each shown as a quoted string.
struct TextDifference {
  Spot spot;
  std::string expected_char, got_char, expected_line, got_line;
};

TextDifference text_difference(const std::string& expected, const std::string& got, const Shown& how,
                               const std::string& end) {
  TextDifference d;
  d.spot = first_spot(expected, got, how.charset);
  const std::size_t at = d.spot.at, start = d.spot.line_start;
  // The checked program's text is shown as UTF-8 where the suite's is GBK
  // and its line is UTF-8, so that its Chinese can be read too.
  const std::string got_line = start < got.size() ? line_at(got, start) : "";
  const bool got_utf8 = how.charset == Charset::gbk && is_utf8_beyond_ascii(got_line);
  const Charset got_set = got_utf8 ? Charset::utf8 : how.charset;
  const auto show = [&](const std::string& bytes, Charset set) { return quoted(bytes, set, how.readable); };
  const auto character = [&](const std::string& s, Charset set) {
    if (at >= s.size()) return end;
    const std::string c = s.substr(at, char_length(s, at, set));
    return show(c, set) + (got_utf8 && static_cast<unsigned char>(c[0]) >= 0x80
                               ? " (bytes " + hex_bytes(c) + (set == Charset::gbk ? ", GBK)" : ", UTF-8)")
                               : "");
  };
  d.expected_char = character(expected, how.charset);
  d.got_char = character(got, got_set);
  d.expected_line = start < expected.size() ? show(line_at(expected, start), how.charset) : "(none)";
  d.got_line = start < got.size() ? show(got_line, got_set) + (got_utf8 ? " (UTF-8)" : "") : "(none)";
  return d;
}

// The sizes of two files when one is the other cut short, else "".
std::string sizes_if_cut(const std::string& expected, const std::string& got, std::size_t at) {
  if (at < expected.size() && at < got.size()) return "";
  return " (" + plural(got.size(), "byte", "bytes") + ", expected " + std::to_string(expected.size()) + ")";
}

// The 16 bytes of `bytes` from `from` in hex, the one at `mark` in
// brackets.
std::string hex_row(const std::string& bytes, std::size_t from, std::size_t mark) {
  if (from >= bytes.size()) return "(none: the file ends at byte " + std::to_string(bytes.size()) + ")";
  std::string row;
  for (std::size_t i = from; i < bytes.size() && i < from + 16; ++i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, i == mark ? "[%02x]" : "%02x", static_cast<unsigned char>(bytes[i]));
    row += (row.empty() ? "" : " ") + std::string(buf);
  }
  return row;
}

}  // namespace

std::vector<std::string> first_difference(const std::string& expected, const std::string& got,
                                          const Shown& how) {
  if (expected == got) return {};
  const TextDifference d = text_difference(expected, got, how, "the end of the output");
  return {"standard output differs at line " + std::to_string(d.spot.line) + ", column " +
              std::to_string(d.spot.column) + ": expected " + d.expected_char + ", got " + d.got_char,
          "  expected line: " + d.expected_line, "  got line:      " + d.got_line};
}

std::vector<std::string> file_difference(const std::string& name, const std::string& expected,
                                         const std::string& got, const Shown& how, bool binary) {
  if (expected == got) return {};
  if (!binary) {
    const TextDifference d = text_difference(expected, got, how, "the end of the file");
    return {"the file " + name + " differs at byte " + std::to_string(d.spot.at) + " (line " +
                std::to_string(d.spot.line) + ", column " + std::to_string(d.spot.column) +
                "): expected " + d.expected_char + ", got " + d.got_char +
                sizes_if_cut(expected, got, d.spot.at),
            "  expected line: " + d.expected_line, "  got line:      " + d.got_line};
  }
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  const auto byte = [&](const std::string& s) {
    if (at >= s.size()) return std::string("the end of the file");
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02x", static_cast<unsigned char>(s[at]));
    return std::string(buf);
  };
  const std::size_t from = at / 16 * 16;
  return {"the file " + name + " differs at byte " + std::to_string(at) + ": expected " + byte(expected) +
              ", got " + byte(got) + sizes_if_cut(expected, got, at),
          "  expected, from byte " + std::to_string(from) + ": " + hex_row(expected, from, at),
          "  got,      from byte " + std::to_string(from) + ": " + hex_row(got, from, at)};
}

// ---------------------------------------------------------------------------
// herobook's records.

namespace {

// The name of the record at `r`: its field up to the first zero.
std::string record_name(const std::string& roster, std::size_t r) {
  const std::string field = roster.substr(r, hero_name_size);
  return field.substr(0, field.find('\0'));
}

// A name field's GBK name cut, at a character's end, to the longest start
// whose UTF-8 fits in 19 bytes.
std::string fitting_start(const std::string& gbk_name) {
  std::string kept;
  for (std::size_t i = 0; i < gbk_name.size();) {
    const std::size_t n = char_length(gbk_name, i, Charset::gbk);
    const std::string longer = gbk_name.substr(0, i + n);
    if (gbk_to_utf8(longer).size() > hero_name_size - 1) break;
    kept = longer;
    i += n;
  }
  return kept;
}

// The roster with each record's name field made by `field` from the
// record's GBK name and its whole name field.
template <typename Field>
std::string each_name(const std::string& roster, Field field) {
  std::string out = roster;
  for (std::size_t r = 0; r + hero_record_size <= roster.size(); r += hero_record_size) {
    std::string f = field(record_name(roster, r), roster.substr(r, hero_name_size));
    f.resize(hero_name_size, '\0');
    out.replace(r, hero_name_size, f);
  }
  return out;
}

// Whether a name's UTF-8 fits its field with its zero, or is the name
// itself (an ASCII name, which may fill the field).
bool fits(const std::string& gbk_name) {
  const std::string utf8 = gbk_to_utf8(gbk_name);
  return utf8 == gbk_name || utf8.size() < hero_name_size;
}

}  // namespace

std::string roster_names_fitted(const std::string& gbk_roster) {
  return each_name(gbk_roster, [](const std::string& name, const std::string& whole) {
    return fits(name) ? whole : fitting_start(name);
  });
}

std::string roster_names_to_utf8(const std::string& gbk_roster) {
  return each_name(gbk_roster, [](const std::string& name, const std::string& whole) {
    const std::string utf8 = gbk_to_utf8(name);
    if (utf8 == name) return whole;
    return fits(name) ? utf8 : gbk_to_utf8(fitting_start(name));
  });
}

std::vector<std::string> record_difference(const std::string& expected, const std::string& got,
                                           const Shown& how, const std::string& name) {
  if (expected == got) return {};
  const std::size_t want = expected.size() / hero_record_size, have = got.size() / hero_record_size;
  const auto shown = [&](const std::string& bytes) { return quoted(bytes, how.charset, how.readable); };
  const auto record = [&](const std::string& file, std::size_t r) {
    return "name " + shown(record_name(file, r)) + ", sex " + std::to_string(get_le32(file, r + 20)) +
           ", qinggong " + std::to_string(get_le32(file, r + 24)) + ", wugong " +
           std::to_string(get_le32(file, r + 28));
  };
  std::vector<std::string> lines;
  if (got.size() % hero_record_size != 0 || expected.size() % hero_record_size != 0)
    lines.push_back(name + " is " + plural(got.size(), "byte", "bytes") + ", expected " +
                    std::to_string(expected.size()) + ": records are " +
                    std::to_string(hero_record_size) + " bytes each");
  if (have != want)
    lines.push_back(name + " holds " + plural(have, "record", "records") + ", expected " +
                    std::to_string(want));
  for (std::size_t i = 0; i < want && i < have; ++i) {
    const std::size_t r = i * hero_record_size;
    if (expected.compare(r, hero_record_size, got, r, hero_record_size) == 0) continue;
    const std::string e_name = record_name(expected, r), g_name = record_name(got, r);
    std::string field, e_value, g_value;
    if (e_name != g_name) {
      field = "name";
      e_value = shown(e_name);
      g_value = shown(g_name);
    } else if (expected.compare(r, hero_name_size, got, r, hero_name_size) != 0) {
      field = "name, the bytes after its zero (a record keeps them as it was read)";
      const std::size_t after = r + e_name.size() + 1;
      e_value = hex_bytes(expected.substr(after, r + hero_name_size - after));
      g_value = hex_bytes(got.substr(after, r + hero_name_size - after));
    } else {
      static const char* const fields[] = {"sex", "qinggong", "wugong"};
      for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t at = r + hero_name_size + 4 * k;
        if (get_le32(expected, at) == get_le32(got, at)) continue;
        field = fields[k];
        e_value = std::to_string(get_le32(expected, at));
        g_value = std::to_string(get_le32(got, at));
        break;
      }
    }
    lines.push_back(name + " differs at record " + std::to_string(i + 1) + " of " + std::to_string(want) +
                    " (byte " + std::to_string(r) + "), field " + field + ": expected " + e_value +
                    ", got " + g_value);
    lines.push_back("  expected record: " + record(expected, r));
    lines.push_back("  got record:      " + record(got, r));
    return lines;
  }
  if (have < want)
    lines.push_back("  the first record missing: record " + std::to_string(have + 1) + " (byte " +
                    std::to_string(have * hero_record_size) + "): " +
                    record(expected, have * hero_record_size));
  else if (have > want)
    lines.push_back("  the first record too many: record " + std::to_string(want + 1) + " (byte " +
                    std::to_string(want * hero_record_size) + "): " + record(got, want * hero_record_size));
  else if (got.size() > expected.size())
    lines.push_back("  after the last record: " + hex_bytes(got.substr(have * hero_record_size)));
  return lines;
}

std::string herobook_output_to_utf8(const std::string& gbk_out, const std::string& gbk_roster) {
  // Each hero's name and sex as the suite's program prints them, and as a
  // UTF-8 program does with the same format.
  const auto field = [](std::string text, std::size_t width, bool left) {
    const std::string blanks(text.size() < width ? width - text.size() : 0, ' ');
    return left ? text + blanks : blanks + text;
  };
  std::map<std::string, std::string> heroes;
  for (std::size_t r = 0; r + hero_record_size <= gbk_roster.size(); r += hero_record_size) {
    const std::string name = record_name(gbk_roster, r);
    const std::string sex = get_le32(gbk_roster, r + 20) == 0 ? "男" : "女";
    const std::string gbk = field(name, 10, true) + field(utf8_to_gbk(sex), 5, false);
    heroes.emplace(gbk, field(gbk_to_utf8(name), 10, true) + field(sex, 5, false));
  }
  std::string out;
  for (std::size_t start = 0; start < gbk_out.size();) {
    // A hero's line starts with its name and sex; of two that fit, the
    // longer.
    std::size_t skip = 0;
    const std::string* hero = nullptr;
    for (const auto& [gbk, utf8] : heroes) {
      if (gbk.size() <= skip || gbk_out.compare(start, gbk.size(), gbk) != 0) continue;
      skip = gbk.size();
      hero = &utf8;
    }
    if (hero != nullptr) out += *hero;
    const std::size_t end = std::min(gbk_out.find('\n', start + skip), gbk_out.size() - 1) + 1;
    out += gbk_to_utf8(gbk_out.substr(start + skip, end - start - skip));
    start = end;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The programs that draw random numbers and print them sorted.

namespace {

// Each number is printed as "%-5d".
constexpr std::size_t number_width = 5;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// How many numbers a line of the suite's output lists: a line of digits
// and blanks, starting with a digit and ended by a line break. 0 for any
// other line.
std::size_t numbers_listed(const std::string& line) {
  if (line.size() < 2 || line.back() != '\n' || line[0] < '0' || line[0] > '9' ||
      line.find_first_not_of("0123456789 ") != line.size() - 1)
    return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) ++n;
  return n;
}

// A number of a checked line: where it stands, and its value, when it has
// no more digits than a value of 18.
struct Number {
  std::size_t column = 0;  // from 0
  std::string text;        // as printed
  bool huge = false;
  long long value = 0;
};

// The numbers at the start of a line, each followed by blanks, up to the
// first other byte.
std::vector<Number> numbers_in(const std::string& line) {
  std::vector<Number> numbers;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t begin = i;
    if (line[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits) break;
    Number n;
    n.column = begin;
    n.text = line.substr(begin, i - begin);
    const std::string d = line.substr(digits, i - digits);
    const std::size_t first = std::min(d.find_first_not_of('0'), d.size() - 1);
    n.huge = d.size() - first > 18;
    if (!n.huge) n.value = std::stoll(d.substr(first)) * (digits > begin ? -1 : 1);
    numbers.push_back(n);
    while (i < line.size() && line[i] == ' ') ++i;
  }
  return numbers;
}

// The line as the numbers found in it print with the expected layout:
// `count` of them, each "%-5d", then a line break.
std::string laid_out(const std::vector<Number>& numbers, std::size_t count) {
  std::string line;
  for (std::size_t k = 0; k < numbers.size() && k < count; ++k) {
    std::string text = numbers[k].huge ? numbers[k].text : std::to_string(numbers[k].value);
    if (text.size() < number_width) text.resize(number_width, ' ');
    line += text;
  }
  return line + "\n";
}

}  // namespace

std::vector<std::string> sorted_run_problems(const Draws& draws, const std::string& expected,
                                             const std::string& got, const Shown& how) {
  const std::vector<std::string> want = lines_of(expected), have = lines_of(got);
  const auto show = [&](const std::string& line) { return quoted(line, how.charset, how.readable); };
  const std::string range = std::to_string(draws.low) + " to " + std::to_string(draws.high);

  // The lists of numbers, each a block of lines of numbers; each number with
  // its line (from 0).
  struct Listed {
    long long value;
    std::size_t line, column;
  };
  std::vector<std::vector<Listed>> lists;
  bool in_list = false;
  std::string seen;  // got's lines so far
  for (std::size_t i = 0; i < want.size() || i < have.size(); ++i) {
    const std::size_t count = i < want.size() ? numbers_listed(want[i]) : 0;
    if (count == 0) {
      in_list = false;
      if (i < want.size() && i < have.size() && want[i] == have[i]) {
        seen += have[i];
        continue;
      }
      // The first difference of text, told with the lines of numbers
      // before it as they came.
      std::string rest;
      for (std::size_t k = i; k < want.size(); ++k) rest += want[k];
      return first_difference(seen + rest, got, how);
    }
    const std::string where = "standard output differs at line " + std::to_string(i + 1) + ", column ";
    const std::string layout = ": expected " + plural(count, "number", "numbers") +
                               ", each left-justified in a field of " + std::to_string(number_width) +
                               " characters, then a line break";
    if (i >= have.size())
      return {where + "1" + layout + ", got the end of the output", "  expected line: " + show(want[i]),
              "  got line:      (none)"};
    const std::vector<Number> numbers = numbers_in(have[i]);
    const std::string ideal = laid_out(numbers, count);
    if (numbers.size() != count || ideal != have[i]) {
      std::size_t column = 0;
      while (column < ideal.size() && column < have[i].size() && ideal[column] == have[i][column]) ++column;
      if (ideal == have[i]) column = ideal.size() - 1;  // too few numbers: at the line break
      return {where + std::to_string(column + 1) + layout, "  expected line: " + show(want[i]),
              "  got line:      " + show(have[i])};
    }
    for (const Number& n : numbers) {
      if (!n.huge && n.value >= draws.low && n.value <= draws.high) continue;
      return {where + std::to_string(n.column + 1) + ": " + n.text + " is not from " + range +
                  ", the range the numbers are drawn from",
              "  expected line: " + show(want[i]), "  got line:      " + show(have[i])};
    }
    if (!in_list) lists.emplace_back();
    in_list = true;
    for (const Number& n : numbers) lists.back().push_back({n.value, i, n.column});
    seen += have[i];
  }

  std::vector<std::string> problems;
  if (lists.empty()) return problems;
  const std::vector<Listed>& sorted = lists.back();
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    const Listed &a = sorted[k - 1], &b = sorted[k];
    if (draws.descending ? a.value >= b.value : a.value <= b.value) continue;
    problems.push_back("the sorted numbers are not in order, " +
                       std::string(draws.descending ? "largest" : "smallest") + " first: " +
                       std::to_string(a.value) + " stands before " + std::to_string(b.value) +
                       " (line " + std::to_string(a.line + 1) + ", column " + std::to_string(a.column + 1) +
                       ")");
    problems.push_back("  got line:      " + show(have[a.line]));
    if (b.line != a.line) problems.push_back("  and the next:  " + show(have[b.line]));
    break;
  }
  if (lists.size() >= 2) {
    std::map<long long, std::pair<std::size_t, std::size_t>> times;  // drawn, sorted
    for (const Listed& n : lists[lists.size() - 2]) ++times[n.value].first;
    for (const Listed& n : sorted) ++times[n.value].second;
    for (const auto& [value, t] : times) {
      if (t.first == t.second) continue;
      problems.push_back("the sorted numbers are not the numbers drawn: " + std::to_string(value) +
                         " is drawn " + plural(t.first, "time", "times") + " and sorted " +
                         plural(t.second, "time", "times"));
      break;
    }
  }
  return problems;
}

}  // namespace check
