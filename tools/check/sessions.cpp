#include "sessions.hpp"

#include <cstdint>
#include <random>

#include "hero_record.hpp"

namespace check {

namespace {

class Draw {
 public:
  explicit Draw(std::uint64_t seed) : rng_(seed) {}

  // A whole number from 0 to n - 1.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
  long between(long lo, long hi) {
    return lo + static_cast<long>(below(static_cast<std::size_t>(hi - lo + 1)));
  }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

  template <typename T>
  const T& one_of(const std::vector<T>& v) {
    return v[below(v.size())];
  }

  // An integer as typed: mostly small, now and then at or past the 32-bit
  // limits, or not quite a number.
  std::string number(long lo = -20, long hi = 120) {
    static const std::vector<std::string> edges = {
        "0", "-1", "2147483647", "-2147483648", "2147483648", "-2147483649",
        "99999", "100000", "-9999", "12345678901234567890", "+7", "007", "-0"};
    static const std::vector<std::string> odd = {"abc", "12x", "+", "-", "1.5", "分数", "x7"};
    const std::size_t kind = below(100);
    if (kind < 70) return std::to_string(between(lo, hi));
    if (kind < 90) return one_of(edges);
    return one_of(odd);
  }

  // A word: letters, Chinese, punctuation, now and then a long one.
  std::string word() {
    static const std::vector<std::string> words = {
        "I", "am", "a", "student,", "and", "you", "teacher.", "abc", "hello", "x",
        "分数", "成绩", "你好", "中文words", "tab", "end", "42", "-9999"};
    if (chance(5)) return std::string(static_cast<std::size_t>(between(60, 300)), 'w');
    if (chance(3)) {
      std::string long_chinese;
      for (long i = between(20, 120); i > 0; --i) long_chinese += "字";
      return long_chinese;
    }
    return one_of(words);
  }

  // A string over a small alphabet, so that one often occurs in another.
  std::string letters(std::size_t max) {
    std::string s;
    for (std::size_t n = below(max + 1); n > 0; --n) s += static_cast<char>('a' + below(4));
    return s;
  }

  // Bytes for a file: text, Chinese, line breaks of every kind, and the
  // bytes that text-mode reading treats apart.
  std::string content() {
    static const std::vector<std::string> pieces = {
        "line", " ", "\n", "\r\n", "\r", "\x1a", std::string(1, '\0'), "\xff", "中文", "#",
        "12", "\t"};
    std::string s;
    const std::size_t n = chance(10) ? below(5000) : below(40);
    for (std::size_t i = 0; i < n; ++i) s += one_of(pieces);
    return s;
  }

  std::uint64_t raw() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

// Words joined into a line, with one blank or a few blanks or a tab
// between them.
std::string line_of(const std::vector<std::string>& words, Draw& d) {
  static const std::vector<std::string> gaps = {" ", " ", " ", "  ", "\t", " \t "};
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) s += d.one_of(gaps);
    s += words[i];
  }
  return s;
}

// Lines joined, each ended by a line break.
std::string lines_of(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> numbers(Draw& d, std::size_t n, long lo = -20, long hi = 120) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(d.number(lo, hi));
  return v;
}

// Integers ending with -9999, as the chain programs and numkeep read them;
// now and then without the end mark.
std::string ended_list(Draw& d, std::size_t max) {
  std::vector<std::string> v = numbers(d, d.below(max + 1), -100, 100);
  if (!d.chance(10)) v.push_back("-9999");
  return line_of(v, d);
}

// A file name as typed: one of the files present, a missing one, a
// directory, one of ten characters or more, a path, Chinese.
std::string file_name(Draw& d, const std::vector<std::string>& present) {
  static const std::vector<std::string> other = {
      "none.txt", "dir", "new.txt", "0123456789", "out", "d/x.txt", "成绩", "a b"};
  if (!present.empty() && d.chance(60)) return d.one_of(present);
  return d.one_of(other);
}

// A hero record, now and then with odd values: a sex other than 0 and 1,
// skills past 0 to 100 and at the 32-bit limits, a name with no room for
// its end.
std::string hero(Draw& d) {
  static const std::vector<std::string> names = {"石青峰", "林晚秋", "欧阳远山", "沈碧",
                                                 "Ann", "一二三四五六七八九十", "x"};
  static const std::vector<std::int32_t> odd = {-1, 2, 101, INT32_MAX, INT32_MIN};
  const auto field = [&](long lo, long hi) {
    auto v = static_cast<std::int32_t>(d.between(lo, hi));
    if (d.chance(8)) v = d.one_of(odd);
    return v;
  };
  std::string name = d.one_of(names);
  if (d.chance(5)) name = std::string(20, 'N');
  const std::int32_t sex = field(0, 1);
  const std::int32_t qinggong = field(0, 100);
  return rec(name, sex, qinggong, field(0, 100));
}

std::string typed(const std::string& name, Draw& d, Case& c) {
  if (name == "divscan" || name == "gcdpair")
    return lines_of({line_of(numbers(d, d.below(4), -5, 60), d)});
  if (name == "quadroot") {
    std::vector<std::string> v = numbers(d, 3, -6, 6);
    if (d.chance(15)) v[d.below(3)] = d.one_of(std::vector<std::string>{"0.5", "-2.25", "1e3", "nan"});
    v.resize(d.below(4));
    return lines_of({line_of(v, d)});
  }
  if (name == "digitflip") return lines_of({d.number(-10, 100100)});
  if (name == "binform") return lines_of({d.number(-40, 5000)});
  if (name == "repsum") {
    std::vector<std::string> lines;
    for (std::size_t n = d.below(4) + 1; n > 0; --n) lines.push_back(line_of(numbers(d, 2, -2, 12), d));
    return lines_of(lines);
  }
  if (name == "randsort") {
    // Counts the quadratic sort finishes in an instant.
    std::string count = d.chance(80) ? std::to_string(d.between(-3, 40)) : d.number(-5, 300);
    if (count.size() > 4 && count[0] != '-') count = "0";
    return lines_of({count});
  }
  if (name == "wordsplit") {
    std::vector<std::string> words;
    for (std::size_t n = d.below(12); n > 0; --n) words.push_back(d.word());
    std::string line = line_of(words, d);
    if (d.chance(20)) line = " " + line + "  ";
    return lines_of({line});
  }
  if (name == "subsetchk") return lines_of({d.letters(d.chance(10) ? 120 : 10), d.letters(4)});
  if (name == "strcut") {
    const std::string w = d.chance(10) ? d.word() : d.letters(12);
    return lines_of({w, d.number(-2, 14), d.number(-2, 14)});
  }
  if (name == "intchain" || name == "nodechain") {
    std::vector<std::string> lines = {ended_list(d, 25)};
    if (name == "nodechain") {
      lines.push_back(d.number(-100, 100));
      lines.push_back(line_of(numbers(d, 2, -100, 100), d));
    }
    return lines_of(lines);
  }
  if (name == "numkeep") {
    const std::string list = ended_list(d, d.chance(20) ? 110 : 12);
    const std::string file = d.chance(70) ? d.one_of(std::vector<std::string>{"nums", "成绩", "a"})
                                          : file_name(d, {});
    c.dirs.push_back("dir");
    return lines_of({list, file});
  }
  if (name == "copier" || name == "joiner") {
    c.files = {{"a.txt", d.content()}, {"b.txt", d.content()}};
    c.dirs.push_back("dir");
    const std::vector<std::string> present = {"a.txt", "b.txt"};
    std::vector<std::string> names;
    for (int i = name == "copier" ? 2 : 3; i > 0; --i) names.push_back(file_name(d, present));
    if (d.chance(50)) return line_of(names, d) + "\n";
    return lines_of(names);
  }
  if (name == "herobook") {
    if (d.chance(10)) return "";  // no roster at all
    std::string roster;
    for (std::size_t n = d.chance(10) ? d.below(120) : d.below(14); n > 0; --n) roster += hero(d);
    if (d.chance(10) && !roster.empty()) roster.resize(roster.size() - 1 - d.below(31));
    c.files = {{"input.dat", roster}};
    return "";
  }
  // A program that reads nothing: whatever a user might type anyway.
  return lines_of({line_of(numbers(d, d.below(3)), d)});
}

}  // namespace

std::vector<Case> random_sessions(const std::string& name, std::uint64_t seed, int count) {
  Draw d(seed);
  std::vector<Case> sessions;
  for (int i = 1; i <= count; ++i) {
    Case c;
    c.group = "random";
    c.title = std::to_string(i);
    c.input = typed(name, d, c);
    // Input ending early: mid-line, or before a line break.
    if (!c.input.empty() && d.chance(15)) c.input.resize(d.below(c.input.size()));
    else if (!c.input.empty() && d.chance(10)) c.input.pop_back();
    if (d.chance(5)) c.input = "\n" + c.input;
    sessions.push_back(c);
  }
  return sessions;
}

}  // namespace check
