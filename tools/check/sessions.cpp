#include "sessions.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>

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
  // A count from lo to hi.
  std::size_t count(std::size_t lo, std::size_t hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

  template <typename T>
  const T& one_of(const std::vector<T>& v) {
    return v[below(v.size())];
  }

 private:
  std::mt19937_64 rng_;
};

using Words = std::vector<std::string>;

// Why a session holds the suite's own choice, for the solution's author.
const char* const not_a_number =
    "a word where a number belongs, or a number past the 32-bit limits: the exercise leaves it "
    "open; the suite refuses it";
const char* const ends_early = "input ending early: the exercise leaves it open; the suite says so";

void choice(Case& c, Rule rule, const char* why) {
  c.rule = rule;
  c.why = why;
}

std::string str(long v) { return std::to_string(v); }

// Words as typed, ending in a line break: between them a blank, a few
// blanks, a tab, or now and then a line break.
std::string typed(const Words& words, Draw& d) {
  static const Words gaps = {" ", " ", " ", " ", "  ", "\t", " \t ", "\n"};
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) s += (i > 0 ? d.one_of(gaps) : "") + words[i];
  return s + "\n";
}

// One of words[from...] replaced by a word that is no 32-bit integer.
void spoil(Words& words, std::size_t from, Draw& d) {
  static const Words odd = {
      "abc",        "12x", "+",          "-",           "1.5",
      "分数",       "x7",  "2147483648", "-2147483649", "12345678901234567890",
      "99999999999"};
  const std::size_t at = from + d.below(words.size() - from);
  words[at] = d.one_of(odd);
}

// The input cut short before its last word, so that the word is never
// read: anywhere, or where a word starts, so that the words before it stay
// whole.
void cut_short(Case& c, Draw& d, bool whole_words = false) {
  const auto blank = [&](std::size_t i) {
    return std::string(" \t\n").find(c.input[i]) != std::string::npos;
  };
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 1; i < c.input.size(); ++i)
    if (blank(i - 1) && !blank(i)) starts.push_back(i);
  c.input.resize(whole_words ? starts[d.below(starts.size())] : d.below(starts.back() + 1));
  choice(c, Rule::open, ends_early);
}

// Typed numbers: mostly small, now and then large, at times at the 32-bit
// limits, all within them.
long integer(Draw& d, long lo, long hi) {
  if (d.chance(90)) return d.between(lo, hi);
  if (d.chance(80)) return d.between(-99999, 99999);
  return d.one_of(std::vector<long>{INT32_MAX, INT32_MIN, INT32_MAX - 1, -1000000, 1000000});
}

// The programs that read integers, one generator each: `odd` asks for a
// session of the suite's own choice.

// divscan and gcdpair: two positive numbers whose product fits in 32 bits.
void number_pair(Draw& d, Case& c, bool odd) {
  long a = d.between(1, 200), b = d.between(1, 200);
  const std::size_t kind = d.below(4);
  if (kind == 1) {  // a large common divisor
    const long g = d.between(2, 500);
    a = g * d.between(1, 60);
    b = g * d.between(1, 60);
  } else if (kind == 2) {  // a product up to the 32-bit limit
    a = d.between(1, 46340);
    b = d.between(1, INT32_MAX / a);
  } else if (kind == 3) {  // one divides the other, or they are equal
    a = d.between(1, 3000);
    b = a * d.between(1, 30);
  }
  if (d.chance(50)) std::swap(a, b);
  Words w = {str(a), str(b)};
  const std::size_t defect = d.below(4);
  if (odd && defect == 0) {
    w = {str(d.between(46341, 200000)), str(d.between(46341, 200000))};
    choice(
        c, Rule::mends,
        "a product past 32 bits: the classic version wraps around; the suite's multiple is exact");
  } else if (odd && defect == 1) {
    const std::size_t at = d.below(2);
    w[at] = str(d.between(-50, 0));
    choice(c, Rule::open,
           "a number of 0 or below: the exercise leaves it open; the suite refuses it");
  } else if (odd && defect == 2) {
    spoil(w, 0, d);
    choice(c, Rule::open, not_a_number);
  }
  c.input = typed(w, d);
  if (odd && defect == 3) cut_short(c, d);
}

void quadroot(Draw& d, Case& c, bool odd) {
  static const Words halves = {"0.5", "-0.5", "1.5", "-2.5", "0.25", "2"};
  Words w;
  if (d.chance(50)) {  // from two roots
    const long a = d.one_of(std::vector<long>{1, 1, 2, 3, -1, -2});
    const long r = d.between(-6, 6), s = d.between(-6, 6);
    w = {str(a), str(-a * (r + s)), str(a * r * s)};
  } else {
    w = {str(d.chance(50) ? d.between(1, 9) : -d.between(1, 9)), str(d.between(-12, 12)),
         str(d.between(-12, 12))};
    const std::size_t at = d.below(3);
    if (d.chance(20)) w[at] = d.one_of(halves);
  }
  const std::size_t defect = d.below(4);
  if (odd && defect == 0) {
    w[0] = d.chance(50) ? "0" : "-0";
    choice(c, Rule::open,
           "a = 0: the exercise leaves the text of the infinite and not-a-number roots to the "
           "platform");
  } else if (odd && defect == 1) {
    const std::size_t at = d.below(3);
    w[at] = d.one_of(Words{"nan", "inf", "-inf", "1e999"});
    choice(c, Rule::open,
           "a coefficient that is infinite or not a number: the exercise leaves the text of such "
           "roots to the platform");
  } else if (odd && defect == 2) {
    const std::size_t at = d.below(3);
    w[at] = d.one_of(Words{"abc", "x7", "+", "-", "1,5", "1.5.2", "分数"});
    choice(c, Rule::open,
           "a word where a number belongs: the exercise leaves it open; the suite refuses it");
  }
  c.input = typed(w, d);
  if (odd && defect == 3) cut_short(c, d);
}

// digitflip and binform: one number, mostly in the range the program
// works on, now and then outside it.
void one_number(Draw& d, Case& c, bool odd, long lo, long hi) {
  Words w = {str(d.chance(90) ? d.between(lo, hi) : integer(d, -500, 200000))};
  if (odd && d.chance(60)) {
    spoil(w, 0, d);
    choice(c, Rule::open, not_a_number);
  }
  c.input = typed(w, d);
  if (odd && c.why.empty()) cut_short(c, d);
}

void digitflip(Draw& d, Case& c, bool odd) {
  // As many numbers of each length, from one digit to five.
  const long digits = d.between(1, 5);
  long lo = 1;
  for (long i = 1; i < digits; ++i) lo *= 10;
  one_number(d, c, odd, digits == 1 ? 0 : lo, lo * 10 - 1);
}

void binform(Draw& d, Case& c, bool odd) { one_number(d, c, odd, -40, 5000); }

void repsum(Draw& d, Case& c, bool odd) {
  Words w;
  for (std::size_t n = d.chance(50) ? d.below(4) : 0; n > 0; --n) {  // digits out of range
    w.push_back(str(d.chance(80) ? d.between(10, 120) : -d.between(1, 9)));
    w.push_back(str(d.between(-3, 12)));
  }
  // Sums within 32 bits: up to 9 terms, 10 of the digit 1, any count of 0.
  const long a = d.between(0, 9);
  w.push_back(str(a));
  // A count below one (the suite's choice, in a session of its choices of
  // its own), a sum past 32 bits, a word or input ending early.
  const bool none = odd && d.chance(25);
  w.push_back(str(none ? d.between(-5, 0) : d.between(1, a == 0 ? 30 : a == 1 ? 10 : 9)));
  const std::size_t defect = none ? 3 : d.below(3);
  if (none) {
    choice(c, Rule::open,
           "a count below one: the exercise leaves it open; the suite gives the single term a");
  } else if (odd && defect == 0) {
    w.back() = str(d.between(11, 40));
    w[w.size() - 2] = str(d.between(1, 9));
    choice(c, Rule::mends,
           "a sum past 32 bits: the classic version wraps around; the suite's sum is exact");
  } else if (odd && defect == 1) {
    spoil(w, 0, d);
    choice(c, Rule::open, not_a_number);
  }
  c.input = typed(w, d);
  if (odd && defect == 2) cut_short(c, d);
}

void randsort(Draw& d, Case& c, bool odd) {
  // Counts the quadratic sort finishes in an instant.
  Words w = {str(d.chance(95) ? d.between(0, 40) : -d.between(1, 5))};
  if (odd && d.chance(60)) {
    spoil(w, 0, d);
    choice(c, Rule::open, not_a_number);
  }
  c.input = typed(w, d);
  if (odd && c.why.empty()) cut_short(c, d);
}

// A score, drawn so that scores repeat.
long score(Draw& d) { return d.chance(50) ? d.between(5, 10) * 10 : integer(d, -100, 100); }

// intchain and nodechain: integers up to -9999; nodechain then a score to
// delete, a score to insert in front of and the new score.
void chain(Draw& d, Case& c, bool odd, bool scores) {
  Words w;
  for (std::size_t n = d.chance(10) ? d.below(60) : d.below(16); n > 0; --n)
    w.push_back(str(score(d)));
  const std::size_t listed = w.size();
  w.push_back("-9999");
  if (scores) {
    const auto named = [&] {
      if (listed > 0 && d.chance(60)) return w[d.below(listed)];
      return str(d.chance(5) ? -9999 : score(d));
    };
    w.push_back(named());
    w.push_back(named());
    w.push_back(str(d.chance(5) ? -9999 : score(d)));
  }
  const bool bad_word = odd && d.chance(50);
  if (bad_word) {
    spoil(w, 0, d);
    choice(c, Rule::open,
           "a word that is not a 32-bit integer: the exercise leaves it open; the suite skips it "
           "with a message");
  }
  c.input = typed(w, d);
  if (odd && !bad_word) cut_short(c, d);
}

void intchain(Draw& d, Case& c, bool odd) { chain(d, c, odd, false); }
void nodechain(Draw& d, Case& c, bool odd) { chain(d, c, odd, true); }

void numkeep(Draw& d, Case& c, bool odd) {
  static const Words names = {"nums", "data.txt", "a", "x1", "my nums", "", "out"};
  Words w;
  const bool full = d.chance(10);  // reading stops at the hundredth value
  for (std::size_t n = full ? 100 : d.below(31); n > 0; --n)
    w.push_back(str(d.chance(90) ? d.between(-1000, 1000) : d.between(-999999999, 999999999)));
  if (!full) w.push_back("-9999");
  std::string name = d.one_of(names);
  c.dirs.push_back("dir");
  const std::size_t defect = d.below(4);
  if (odd && defect == 0) {
    const auto at = w.begin() + static_cast<long>(d.below(w.size()));
    w.insert(at, str(d.between(1000000000, INT32_MAX)));
    if (full) w.pop_back();
    choice(c, Rule::mends,
           "a value of ten digits: the classic layout runs it into the value before it; the suite "
           "puts a blank before it");
  } else if (odd && defect == 1) {
    spoil(w, 0, d);
    choice(c, Rule::open,
           "a word that is not a 32-bit integer: the exercise leaves it open; the suite skips it "
           "with a message");
  } else if (odd && defect == 2) {
    name = std::string(d.count(96, 300), 'n');
    choice(
        c, Rule::open,
        "a file name longer than 95 characters: the exercise leaves it open; the suite refuses it");
  }
  // The hundredth value ends its line, so that the next line is the name.
  c.input = typed(w, d);
  const std::size_t numbers_end = c.input.size();
  c.input += name + "\n";
  if (odd && defect == 3) {
    c.input.resize(d.below(numbers_end + 1));
    choice(c, Rule::open,
           "input ending before the file name: the exercise leaves it open; the suite says so");
  }
}

void wordsplit(Draw& d, Case& c, bool odd) {
  static const Words words = {"I",         "am",    "a",  "student", "and",   "you",  "teacher",
                              "abc",       "hello", "x",  "分数",    "成绩",  "你好", "中文words",
                              "tab\there", "end!",  "42", "-9999",   "what?", "a:b"};
  static const Words gaps = {" ", " ", " ", ", ", ",", ";", ".", "  ", ". "};
  std::string line;
  if (d.chance(20)) line += d.one_of(gaps);
  for (std::size_t n = d.chance(5) ? 0 : d.count(1, 14); n > 0; --n) {
    if (line.size() < 400 && d.chance(3))
      line += std::string(d.count(60, 300), 'w');
    else
      line += d.one_of(words);
    line += n > 1 || d.chance(30) ? d.one_of(gaps) : "";
  }
  const std::size_t defect = d.below(2);
  if (odd && defect == 0) {
    line = std::string(d.count(1001, 3000), 'w');
    choice(c, Rule::open,
           "a line longer than 1000 characters: the exercise leaves it open; the suite refuses it");
  }
  c.input = line + "\n";
  if (odd && defect == 1) {
    c.input.clear();
    choice(c, Rule::open,
           "input ending before the line: the exercise leaves it open; the suite says so");
  }
}

// A word over a small alphabet, so that one often occurs in another.
std::string letters(Draw& d, std::size_t min, std::size_t max) {
  std::string s;
  for (std::size_t n = d.count(min, max); n > 0; --n)
    s += static_cast<char>((d.chance(5) ? 'A' : 'a') + d.below(4));
  return s;
}

void subsetchk(Draw& d, Case& c, bool odd) {
  Words w = {letters(d, 1, d.chance(10) ? 100 : 12), letters(d, 1, 4)};
  if (d.chance(30)) {  // a run of the first word
    const std::size_t from = d.below(w[0].size());
    w[1] = w[0].substr(from, 1 + d.below(w[0].size() - from));
  }
  if (odd && d.chance(50)) {
    const std::size_t at = d.below(2);
    w[at] = letters(d, 101, 300);
    choice(c, Rule::open,
           "a word longer than 100 characters: the exercise leaves it open; the suite refuses it");
  }
  c.input = typed(w, d);
  if (odd && c.why.empty()) cut_short(c, d);
}

void strcut(Draw& d, Case& c, bool odd) {
  static const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  std::string word;
  for (long n = d.chance(10) ? d.between(21, 300) : d.between(1, 20); n > 0; --n)
    word += alphabet[d.below(alphabet.size())];
  const long len = static_cast<long>(word.size());
  Words w = {word, str(d.between(1, len + 3)),
             str(d.chance(15) ? d.between(-3, 0) : d.between(1, len + 3))};
  const std::size_t defect = d.below(5);
  if (odd && defect == 0) {
    w[1] = str(d.between(-5, 0));
    choice(c, Rule::open, "a start below 1: the exercise leaves it open; the suite refuses it");
  } else if (odd && defect == 1) {
    const long k = d.between(2, len + 2);
    w[1] = str(k);
    w[2] = str(INT32_MAX - d.between(0, k - 2));
    choice(c, Rule::mends,
           "a start and count whose sum passes 32 bits: the classic sum wraps around; the suite "
           "compares the true sum");
  } else if (odd && defect == 2) {
    w[0] = std::string(d.count(1001, 3000), 'w');
    choice(c, Rule::open,
           "a word longer than 1000 characters: the exercise leaves it open; the suite refuses it");
  } else if (odd && defect == 3) {
    spoil(w, 1, d);
    choice(c, Rule::open, not_a_number);
  }
  c.input = typed(w, d);
  if (odd && defect == 4) cut_short(c, d);
}

// Bytes for a file: text, Chinese, line breaks of every kind, and the
// bytes that text-mode reading treats apart, all of which are copied as
// they stand.
std::string content(Draw& d) {
  static const Words pieces = {"line", " ",    "\n", "\r\n", "\r", "\x1a", std::string(1, '\0'),
                               "\xff", "中文", "#",  "12",   "\t"};
  std::string s;
  const std::size_t n = d.chance(10) ? d.below(5000) : d.below(40);
  for (std::size_t i = 0; i < n; ++i) s += d.one_of(pieces);
  return s;
}

// copier and joiner: the files a.txt and b.txt, and the names typed for
// the files to read (present, or now and then missing) and the one to write
// (new, or present and not one of those read). A session of the suite's
// own reads files that are there, so that its fault is the first met.
void files(Draw& d, Case& c, bool odd, std::size_t read) {
  c.files = {{"a.txt", content(d)}, {"b.txt", content(d)}};
  c.dirs.push_back("dir");
  Words w;
  for (std::size_t i = 0; i < read; ++i)
    w.push_back(odd || d.chance(85) ? d.one_of(Words{"a.txt", "b.txt"})
                                    : d.one_of(Words{"none.txt", "B.txt"}));
  Words written = {"new.txt", "out", "copy.txt", "c", "d/x.txt"};
  for (const char* f : {"a.txt", "b.txt"})
    if (std::find(w.begin(), w.end(), f) == w.end()) written.push_back(f);
  w.push_back(d.one_of(written));
  const std::size_t defect = d.below(4);
  if (odd && defect == 0) {
    w.back() = d.one_of(Words{"a.txt", "./a.txt", "b.txt"});
    const std::size_t at = d.below(read);
    w[at] = w.back() == "b.txt" ? "b.txt" : "a.txt";
    choice(c, Rule::mends,
           "the file written is one of those read: the classic version empties it; the suite "
           "refuses it");
  } else if (odd && defect == 1) {
    const std::size_t at = d.below(read);
    w[at] = d.one_of(Words{"dir", "dir/"});
    choice(c, Rule::mends,
           "a directory for a file to read: the classic version reads nothing from it; the suite "
           "counts it as missing");
  } else if (odd && defect == 2) {
    const std::size_t at = d.below(w.size());
    w[at] = d.one_of(Words{"0123456789", "long_name.txt", "a_rather_long_name"});
    choice(
        c, Rule::open,
        "a file name of more than 9 characters: the exercise leaves it open; the suite refuses it");
  }
  c.input = typed(w, d);
  if (odd && defect == 3) cut_short(c, d, true);
}

void copier(Draw& d, Case& c, bool odd) { files(d, c, odd, 1); }
void joiner(Draw& d, Case& c, bool odd) { files(d, c, odd, 2); }

// herobook: the roster input.dat. Names are UTF-8 here, each at most 19
// bytes (6 Chinese characters), so that it ends within the 20-byte field
// in GBK and in UTF-8 alike.
struct Hero {
  std::string name;  // UTF-8, with a zero and other bytes after it at times
  std::int32_t sex, qinggong, wugong;
};

std::vector<Hero> roster(Draw& d) {
  static const Words names = {
      "石青峰", "林晚秋",  "欧阳远山",           "沈碧", "白云生", "独孤求败剑魔", "小A", "Ann",
      "x",      "Li Ming", "Abcdefghijklmnopqrs"};
  const auto skill = [&] {
    return static_cast<std::int32_t>(d.chance(90) ? d.between(0, 100) : d.between(-20, 150));
  };
  std::vector<Hero> heroes;
  for (std::size_t n = d.chance(10) ? d.count(15, 120) : d.count(1, 14); n > 0; --n) {
    Hero h{d.one_of(names), 0, skill(), 0};
    h.sex = static_cast<std::int32_t>(d.chance(85) ? static_cast<long>(d.below(2))
                                                   : d.one_of(std::vector<long>{2, -1, 7}));
    h.wugong = d.chance(25) ? h.qinggong : skill();
    if (d.chance(10)) {  // bytes after the name's end, which are kept
      const std::size_t room = h.name.size() < 19 ? 19 - h.name.size() : 0;
      h.name += '\0';
      for (std::size_t k = d.below(room + 1); k > 0; --k)
        h.name += static_cast<char>('a' + d.below(26));
    }
    heroes.push_back(h);
  }
  return heroes;
}

void herobook(Draw& d, Case& c, bool odd, Charset charset) {
  if (!odd && d.chance(8)) return;  // no input.dat: the program says it cannot open it
  std::vector<Hero> heroes = roster(d);
  bool below_201 = false;
  for (const Hero& h : heroes) below_201 = below_201 || h.qinggong + h.wugong < 201;
  if (!below_201) heroes[0].qinggong = heroes[0].wugong = 0;
  const std::size_t defect = d.below(3);
  if (odd && defect == 0) {
    for (std::size_t n = d.count(1, 2); n > 0; --n) {
      Hero& h = heroes[d.below(heroes.size())];
      h.qinggong = static_cast<std::int32_t>(d.between(1500000000, INT32_MAX));
      h.wugong = static_cast<std::int32_t>(d.between(1500000000, INT32_MAX));
    }
    choice(c, Rule::mends,
           "skill sums past 32 bits: the classic search wraps around and takes such a hero for "
           "the smallest; the suite's sum is exact");
  } else if (odd && defect == 1) {
    const std::size_t at = d.below(heroes.size());
    heroes[at].name = std::string(20, static_cast<char>('A' + d.below(26)));
    choice(c, Rule::open,
           "a name that fills its 20 bytes with no end: the exercise leaves it open; the suite "
           "prints the 20 bytes");
  } else if (odd && defect == 2) {
    if (d.chance(30)) heroes.clear();
    for (Hero& h : heroes) {
      h.qinggong = static_cast<std::int32_t>(d.between(101, 150));
      h.wugong = static_cast<std::int32_t>(d.between(100, 150));
    }
    choice(c, Rule::open,
           "no hero whose skill sum is below 201: the exercise leaves open what is printed as the "
           "smallest; the suite prints nothing");
  }
  std::string bytes;
  for (const Hero& h : heroes)
    bytes +=
        rec(charset == Charset::gbk ? utf8_to_gbk(h.name) : h.name, h.sex, h.qinggong, h.wugong);
  if (d.chance(10))  // a piece shorter than a record, which is not read
    for (std::size_t k = d.count(1, 31); k > 0; --k) bytes += static_cast<char>(d.below(256));
  c.files = {{"input.dat", bytes}};
}

// A program that reads nothing: whatever a user might type anyway, all of
// it the exercise's.
void reads_nothing(Draw& d, Case& c, bool odd) {
  static const Words words = {"1", "42", "-7", "abc", "分数", "2147483648", "\t", "x y"};
  Words w;
  for (std::size_t n = d.below(odd ? 8 : 3); n > 0; --n) w.push_back(d.one_of(words));
  c.input = w.empty() && d.chance(50) ? "" : typed(w, d);
}

using Maker = void (*)(Draw&, Case&, bool);

const std::map<std::string, Maker>& makers() {
  static const std::map<std::string, Maker> m = {
      {"divscan", number_pair}, {"gcdpair", number_pair}, {"quadroot", quadroot},
      {"digitflip", digitflip}, {"binform", binform},     {"repsum", repsum},
      {"randsort", randsort},   {"intchain", intchain},   {"nodechain", nodechain},
      {"numkeep", numkeep},     {"wordsplit", wordsplit}, {"subsetchk", subsetchk},
      {"strcut", strcut},       {"copier", copier},       {"joiner", joiner}};
  return m;
}

}  // namespace

std::vector<Case> random_sessions(const std::string& name, std::uint64_t seed, int count,
                                  Charset charset) {
  Draw d(seed);
  const auto found = makers().find(name);
  std::vector<Case> sessions;
  for (int i = 1; i <= count; ++i) {
    Case c;
    c.group = "random";
    c.title = std::to_string(i);
    const bool odd = d.chance(20);
    if (name == "herobook")
      herobook(d, c, odd, charset);
    else if (found != makers().end())
      found->second(d, c, odd);
    else
      reads_nothing(d, c, odd);
    sessions.push_back(c);
  }
  return sessions;
}

}  // namespace check
