/*
 * Finds the place where two outputs part and words it for a reader, and checks the order of
 * numbers in an output that has no fixed text. first_difference walks the expected text character
 * by character to settle one byte position and one line start, then shows both texts from those
 * same places. order_problem needs only the output itself, from which it picks blocks of numeric
 * lines. Nothing is kept between calls.
 */
#include "compare.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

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

}  // namespace

std::vector<std::string> first_difference(const std::string& expected, const std::string& got,
                                          const Shown& how) {
  if (expected == got) return {};
  // The first differing byte, moved back to the start of its character.
  std::size_t at = 0;
  std::size_t line_start = 0, line = 1, column = 1;
  for (std::size_t i = 0; i < expected.size();) {
    const std::size_t n = char_length(expected, i, how.charset);
    if (expected.compare(i, n, got, i < got.size() ? i : got.size(), n) != 0) break;
    i += n;
    at = i;
    if (expected[i - 1] == '\n') {
      ++line;
      line_start = i;
      column = 1;
    } else {
      ++column;
    }
  }
  // The checked program's text is shown as UTF-8 where the suite's is GBK
  // and its line is UTF-8, so that its Chinese can be read too.
  const std::string got_line = line_start < got.size() ? line_at(got, line_start) : "";
  const bool got_utf8 = how.charset == Charset::gbk && is_utf8_beyond_ascii(got_line);
  const Charset got_set = got_utf8 ? Charset::utf8 : how.charset;
  const auto show = [&](const std::string& bytes, Charset set) { return quoted(bytes, set, how.readable); };
  const auto hex = [](const std::string& bytes) {
    std::string h;
    for (const char c : bytes) {
      // Room for a blank, two digits and the closing zero. The cast below keeps a negative char
      // from printing as eight digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%s%02x", h.empty() ? "" : " ", static_cast<unsigned char>(c));
      h += buf;
    }
    return h;
  };
  const auto character = [&](const std::string& s, Charset set) {
    if (at >= s.size()) return std::string("the end of the output");
    const std::string c = s.substr(at, char_length(s, at, set));
    // The bytes are added only when the two sides are in different sets, since the same character
    // would then look equal on both: 中 is d6 d0 in GBK and e4 b8 ad in UTF-8.
    return show(c, set) + (got_utf8 && static_cast<unsigned char>(c[0]) >= 0x80
                               ? " (bytes " + hex(c) + (set == Charset::gbk ? ", GBK)" : ", UTF-8)")
                               : "");
  };
  std::vector<std::string> lines;
  lines.push_back("standard output differs at line " + std::to_string(line) + ", column " +
                  std::to_string(column) + ": expected " + character(expected, how.charset) +
                  ", got " + character(got, got_set));
  lines.push_back("  expected line: " + (line_start < expected.size()
                                             ? show(line_at(expected, line_start), how.charset)
                                             : std::string("(none)")));
  lines.push_back("  got line:      " +
                  (line_start < got.size() ? show(got_line, got_set) + (got_utf8 ? " (UTF-8)" : "")
                                           : std::string("(none)")));
  return lines;
}

std::string order_problem(const std::string& out, bool descending) {
  // Blocks of consecutive lines made of numbers and blanks only.
  std::vector<std::vector<long long>> blocks;
  std::istringstream in(out);
  std::string line;
  bool in_block = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // At least one digit is needed, so a line of dashes or blanks ends a block instead of joining
    // it.
    const bool numeric = !line.empty() &&
                         line.find_first_not_of("0123456789- ") == std::string::npos &&
                         line.find_first_of("0123456789") != std::string::npos;
    if (!numeric) {
      in_block = false;
      continue;
    }
    if (!in_block) blocks.emplace_back();
    in_block = true;
    std::istringstream words(line);
    long long v = 0;
    while (words >> v) blocks.back().push_back(v);
  }
  if (blocks.empty()) return "";
  const std::vector<long long>& sorted = blocks.back();
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    // Equal neighbours pass in both directions: 9 7 7 3 is in order for largest first.
    if (descending ? sorted[i - 1] < sorted[i] : sorted[i - 1] > sorted[i])
      return "the sorted numbers are not in order: " + std::to_string(sorted[i - 1]) + " before " +
             std::to_string(sorted[i]) + (descending ? " (largest first)" : " (smallest first)");
  }
  if (blocks.size() >= 2) {
    // The block before the last is taken as the numbers drawn. Sorting both copies compares them
    // whatever their order, and a number lost or doubled still shows.
    std::vector<long long> a = blocks[blocks.size() - 2], b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return "the sorted numbers are not the numbers drawn";
  }
  return "";
}

}  // namespace check
