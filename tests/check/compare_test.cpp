// The checker's comparisons, called directly: files that differ, herobook's
// records and its UTF-8 rosters and output, and the sorts of random numbers.
#include "compare.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hero_record.hpp"
#include "text.hpp"

namespace {

using check::Charset;
using check::Shown;

const Shown utf8_readable{Charset::utf8, true};
const Shown gbk_readable{Charset::gbk, true};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
}

std::string gbk(const std::string& utf8) { return check::utf8_to_gbk(utf8); }

// ---------------------------------------------------------------------------
// Files.

TEST(FileDifference, TextIsToldByByteLineAndColumnWithItsLines) {
  const auto d = check::file_difference("nums.txt", "         1         2\n         3\n",
                                        "         1         2\n         4\n", utf8_readable, false);
  EXPECT_EQ(d, (std::vector<std::string>{
                   "the file nums.txt differs at byte 30 (line 2, column 10): expected \"3\", got \"4\"",
                   "  expected line: \"         3\\n\"", "  got line:      \"         4\\n\""}));
  EXPECT_TRUE(check::file_difference("a", "same", "same", utf8_readable, false).empty());
}

TEST(FileDifference, AFileCutShortOrGoingOnGivesBothSizes) {
  EXPECT_EQ(check::file_difference("copy.txt", "ab\ncd#", "ab\n", utf8_readable, false)[0],
            "the file copy.txt differs at byte 3 (line 2, column 1): expected \"c\", got the end of "
            "the file (3 bytes, expected 6)");
  EXPECT_EQ(check::file_difference("copy.txt", "ab\n", "ab\ncd#", utf8_readable, false)[0],
            "the file copy.txt differs at byte 3 (line 2, column 1): expected the end of the file, "
            "got \"c\" (6 bytes, expected 3)");
}

TEST(FileDifference, GbkTextCountsColumnsInCharacters) {
  const auto d = check::file_difference("t.txt", gbk("名字甲\n"), gbk("名字乙\n"), gbk_readable, false);
  EXPECT_EQ(d[0], "the file t.txt differs at byte 4 (line 1, column 3): expected \"甲\", got \"乙\"");
}

TEST(FileDifference, BinaryIsToldInHexAroundTheByte) {
  std::string expected(40, '\0');
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>(i);
  std::string got = expected;
  got[37] = '\x7f';
  EXPECT_EQ(check::file_difference("output.dat", expected, got, utf8_readable, true),
            (std::vector<std::string>{
                "the file output.dat differs at byte 37: expected 0x25, got 0x7f",
                "  expected, from byte 32: 20 21 22 23 24 [25] 26 27",
                "  got,      from byte 32: 20 21 22 23 24 [7f] 26 27"}));
  // Binary bytes are never shown as text.
  EXPECT_EQ(joined(check::file_difference("output.dat", expected, got, utf8_readable, true)).find("\\x"),
            std::string::npos);
}

TEST(FileDifference, BinaryCutShort) {
  const std::string expected(48, 'x');
  EXPECT_EQ(check::file_difference("f", expected, expected.substr(0, 32), utf8_readable, true),
            (std::vector<std::string>{
                "the file f differs at byte 32: expected 0x78, got the end of the file (32 bytes, expected 48)",
                "  expected, from byte 32: [78] 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78",
                "  got,      from byte 32: (none: the file ends at byte 32)"}));
}

// ---------------------------------------------------------------------------
// herobook's records.

// A record whose name is given in UTF-8 and stored in GBK.
std::string gbk_rec(const std::string& name, std::int32_t sex, std::int32_t q, std::int32_t w) {
  return rec(gbk(name), sex, q, w);
}

TEST(RecordDifference, TellsTheRecordAndItsFirstDifferingField) {
  const std::string expected = gbk_rec("赵无痕", 0, 50, 98) + gbk_rec("欧阳远山", 0, 80, 90);
  const std::string got = gbk_rec("赵无痕", 0, 50, 98) + gbk_rec("欧阳远山", 0, 80, 91);
  EXPECT_EQ(check::record_difference(expected, got, gbk_readable),
            (std::vector<std::string>{
                "output.dat differs at record 2 of 2 (byte 32), field wugong: expected 90, got 91",
                "  expected record: name \"欧阳远山\", sex 0, qinggong 80, wugong 90",
                "  got record:      name \"欧阳远山\", sex 0, qinggong 80, wugong 91"}));
  EXPECT_TRUE(check::record_difference(expected, expected, gbk_readable).empty());
}

TEST(RecordDifference, FieldsAreToldInOrderNamesAsText) {
  const std::string e = gbk_rec("石青峰", 1, 70, 85);
  struct Row {
    std::string got, told;
  } rows[] = {
      {gbk_rec("石青山", 2, 70, 85), "field name: expected \"石青峰\", got \"石青山\""},
      {gbk_rec("石青峰", -1, 70, 85), "field sex: expected 1, got -1"},
      {gbk_rec("石青峰", 1, 71, 84), "field qinggong: expected 70, got 71"},
  };
  for (const Row& r : rows) {
    const auto d = check::record_difference(e, r.got, gbk_readable);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0], "output.dat differs at record 1 of 1 (byte 0), " + r.told);
  }
}

TEST(RecordDifference, BytesAfterTheNamesZeroAreAFieldOfTheirOwn) {
  const std::string e = rec(std::string("Junk\0\x01\x02", 7), 0, 7, 9);
  const auto d = check::record_difference(e, rec("Junk", 0, 7, 9), gbk_readable);
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0],
            "output.dat differs at record 1 of 1 (byte 0), field name, the bytes after its zero (a "
            "record keeps them as it was read): expected 01 02 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00, got 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(RecordDifference, AShortOrLongRosterIsToldByItsCount) {
  const std::string a = gbk_rec("甲", 0, 1, 2), b = gbk_rec("乙", 1, 3, 4), c = gbk_rec("丙", 0, 5, 6);
  EXPECT_EQ(check::record_difference(a + b + c, a + b, gbk_readable),
            (std::vector<std::string>{
                "output.dat holds 2 records, expected 3",
                "  the first record missing: record 3 (byte 64): name \"丙\", sex 0, qinggong 5, wugong 6"}));
  EXPECT_EQ(check::record_difference(a, a + c, gbk_readable),
            (std::vector<std::string>{
                "output.dat holds 2 records, expected 1",
                "  the first record too many: record 2 (byte 32): name \"丙\", sex 0, qinggong 5, wugong 6"}));
  // A count that differs, and a record that differs before the end.
  EXPECT_EQ(check::record_difference(a + b + c, a + c, gbk_readable)[0],
            "output.dat holds 2 records, expected 3");
  EXPECT_EQ(check::record_difference(a + b + c, a + c, gbk_readable)[1],
            "output.dat differs at record 2 of 3 (byte 32), field name: expected \"乙\", got \"丙\"");
  EXPECT_EQ(check::record_difference("", a, gbk_readable, "input.dat")[0],
            "input.dat holds 1 record, expected 0");
}

TEST(RecordDifference, APieceThatIsNoWholeRecord) {
  const std::string a = gbk_rec("甲", 0, 1, 2);
  EXPECT_EQ(check::record_difference(a, a + "\x01\x02\x03", gbk_readable),
            (std::vector<std::string>{
                "output.dat is 35 bytes, expected 32: records are 32 bytes each",
                "  after the last record: 01 02 03"}));
}

TEST(Roster, NamesTurnIntoUtf8PaddedWithZeros) {
  const std::string roster = gbk_rec("欧阳远山", 0, 80, 90) + gbk_rec("石青峰", 1, 70, 85) + "\x01\x02";
  EXPECT_EQ(check::roster_names_to_utf8(roster), rec("欧阳远山", 0, 80, 90) + rec("石青峰", 1, 70, 85) + "\x01\x02");
  EXPECT_EQ(check::roster_names_fitted(roster), roster);
  EXPECT_EQ(check::roster_names_to_utf8(""), "");
}

TEST(Roster, AnAsciiNameKeepsItsWholeField) {
  const std::string junk = rec(std::string("Junk\0\x01\x02\xfe\x7f", 9), 0, 7, 9);
  const std::string full = rec("ABCDEFGHIJKLMNOPQRST", 1, 1, 0);
  EXPECT_EQ(check::roster_names_to_utf8(junk + full), junk + full);
  // A Chinese name's field is its UTF-8 and zeros: the bytes after its zero
  // in GBK have no place in UTF-8.
  const std::string chinese = gbk("沈碧") + std::string("\0\x05\x06", 3);
  EXPECT_EQ(check::roster_names_to_utf8(rec(chinese, 1, 62, 62)), rec("沈碧", 1, 62, 62));
}

TEST(Roster, ANameTooLongForUtf8IsCutForBothPrograms) {
  // Ten characters: 20 bytes of GBK with no zero, 30 of UTF-8.
  const std::string ten = gbk_rec("一二三四五六七八九十", 0, 10, 20);
  // Seven characters: 14 bytes of GBK, 21 of UTF-8.
  const std::string seven = gbk_rec("七个字的名字啊", 1, 30, 40);
  // Six: 18 bytes of UTF-8, which fit.
  const std::string six = gbk_rec("六个字的名字", 0, 50, 60);
  const std::string roster = ten + seven + six;
  EXPECT_EQ(check::roster_names_fitted(roster),
            gbk_rec("一二三四五六", 0, 10, 20) + gbk_rec("七个字的名字", 1, 30, 40) + six);
  EXPECT_EQ(check::roster_names_to_utf8(roster),
            rec("一二三四五六", 0, 10, 20) + rec("七个字的名字", 1, 30, 40) + rec("六个字的名字", 0, 50, 60));
  // The suite's program, given the fitted roster, saves records that turn
  // into what the checked program, given the UTF-8 roster, saves.
  EXPECT_EQ(check::roster_names_to_utf8(check::roster_names_fitted(roster)),
            check::roster_names_to_utf8(roster));
}

// ---------------------------------------------------------------------------
// herobook's output in UTF-8.

// A hero's line as a program prints it with the exercise's format, in the
// character set of `name` and `sex`.
std::string hero_line(const std::string& name, const std::string& sex, int q, int w,
                      int name_width = 10, int sex_width = 5) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-*s%*s%4d%4d\n", name_width, name.c_str(), sex_width, sex.c_str(), q, w);
  return buf;
}

struct Hero {
  std::string name;
  int sex, q, w;
};

// What herobook prints for the heroes listed once, under a heading, in the
// charset `to` (with the names and texts given in UTF-8).
std::string shown(const std::vector<Hero>& heroes, bool to_gbk) {
  const auto in = [&](const std::string& s) { return to_gbk ? gbk(s) : s; };
  std::string out = in("读取的信息为：\n");
  for (const Hero& h : heroes) out += hero_line(in(h.name), in(h.sex == 0 ? "男" : "女"), h.q, h.w);
  return out + in("轻功和武功和最小的为：\n");
}

TEST(HerobookUtf8, TheExercisesFormatInUtf8IsWhatIsExpected) {
  const std::vector<Hero> heroes = {
      {"欧阳远山", 0, 80, 90}, {"沈碧", 1, 62, 62}, {"Wu", 0, 30, 40}, {"六个字的名字", 2, -5, 100}};
  std::string roster;
  for (const Hero& h : heroes) roster += gbk_rec(h.name, h.sex, h.q, h.w);
  const std::string expected = check::herobook_output_to_utf8(shown(heroes, true), roster);
  EXPECT_EQ(expected, shown(heroes, false));
  // Counted in bytes: four characters fill 12 bytes and get no blank; the
  // sex, 3 bytes, gets 2.
  EXPECT_NE(expected.find("欧阳远山  男  80  90\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("沈碧      女  62  62\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("Wu          男  30  40\n"), std::string::npos) << expected;
}

TEST(HerobookUtf8, OtherWidthsAreRefused) {
  const std::vector<Hero> heroes = {{"欧阳远山", 0, 80, 90}, {"Wu", 1, 30, 40}};
  std::string roster;
  for (const Hero& h : heroes) roster += gbk_rec(h.name, h.sex, h.q, h.w);
  const std::string expected = check::herobook_output_to_utf8(shown(heroes, true), roster);
  const std::string head = "读取的信息为：\n", tail = "轻功和武功和最小的为：\n";
  const auto widths = [&](int name_width, int sex_width) {
    return head + hero_line("欧阳远山", "男", 80, 90, name_width, sex_width) +
           hero_line("Wu", "女", 30, 40, name_width, sex_width) + tail;
  };
  EXPECT_EQ(widths(10, 5), expected);
  const std::string wrong[] = {
      // The GBK output turned into UTF-8 as it stands: the blanks of GBK.
      check::gbk_to_utf8(shown(heroes, true)),
      // Widths counted in characters.
      head + "欧阳远山      " + "    男  80  90\n" + "Wu        " + "    女  30  40\n" + tail,
      // A name one column short, or a sex one column wide.
      widths(9, 5), widths(10, 6)};
  for (const std::string& w : wrong) EXPECT_NE(w, expected) << w;
}

TEST(HerobookUtf8, LinesThatAreNoHerosAreTurnedAsTheyStand) {
  const std::string roster = gbk_rec("沈碧", 1, 62, 62);
  EXPECT_EQ(check::herobook_output_to_utf8(gbk("无法打开此文件。\n"), roster), "无法打开此文件。\n");
  // Output that ends mid-line.
  EXPECT_EQ(check::herobook_output_to_utf8(gbk("沈碧      "), roster), "沈碧      ");
  EXPECT_EQ(check::herobook_output_to_utf8(gbk("沈碧         女"), roster), "沈碧      女");
}

// ---------------------------------------------------------------------------
// randsort and tensort.

// What they draw, as their case lists say.
const check::Draws randsort{0, 999, true}, tensort{0, 9999, false};

// How a list's numbers are put in their fields: "%-*d", "%*d", or
// "%-*.3d" with leading zeros.
enum class Pad { left, right, zeros };

// A list of numbers as randsort prints it, with the layout's details
// given, to plant faults in.
std::string list(const std::vector<int>& v, int width = 5, std::size_t per_line = 10, Pad pad = Pad::left) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char buf[32];
    if (pad == Pad::left) std::snprintf(buf, sizeof buf, "%-*d", width, v[i]);
    else if (pad == Pad::right) std::snprintf(buf, sizeof buf, "%*d", width, v[i]);
    else std::snprintf(buf, sizeof buf, "%-*.3d", width, v[i]);
    out += buf;
    if ((i + 1) % per_line == 0) out += "\n";
  }
  return out + "\n";
}

std::string randsort_run(int n, const std::string& drawn, const std::string& sorted) {
  return "Please input how many numbers do you want to sort:\nThe " + std::to_string(n) +
         " numbers are:\n" + drawn + "The sorted numbers numbers are:\n" + sorted;
}

// The suite's own run: other numbers than the checked program draws.
const std::vector<int> suite_drawn = {5, 998, 17, 0, 433, 61, 999, 250, 250, 7, 81, 3};
const std::vector<int> suite_sorted = {999, 998, 433, 250, 250, 81, 61, 17, 7, 5, 3, 0};
const std::string suite_run = randsort_run(12, list(suite_drawn), list(suite_sorted));

const std::vector<int> drawn = {12, 640, 640, 3, 999, 0, 71, 502, 8, 330, 41, 77};
const std::vector<int> sorted = {999, 640, 640, 502, 330, 77, 71, 41, 12, 8, 3, 0};

TEST(SortedRun, OtherRandomNumbersRightlyLaidOutPass) {
  EXPECT_EQ(check::sorted_run_problems(randsort, suite_run, randsort_run(12, list(drawn), list(sorted)),
                                       utf8_readable),
            std::vector<std::string>{});
  // Ten numbers: a full line, then the empty line.
  const std::vector<int> ten(drawn.begin(), drawn.begin() + 10);
  std::vector<int> ten_sorted = {999, 640, 640, 502, 330, 71, 12, 8, 3, 0};
  EXPECT_EQ(check::sorted_run_problems(randsort, randsort_run(10, list(ten), list(ten_sorted)),
                                       randsort_run(10, list(ten_sorted), list(ten_sorted)), utf8_readable),
            std::vector<std::string>{});
}

TEST(SortedRun, ANumberOutsideTheRangeIsCaught) {
  // Drawn from 1 to 1000, not 0 to 999.
  std::vector<int> d = drawn, s = sorted;
  d[5] = 1000;
  s = {1000, 999, 640, 640, 502, 330, 77, 71, 41, 12, 8, 3};
  EXPECT_EQ(check::sorted_run_problems(randsort, suite_run, randsort_run(12, list(d), list(s)), utf8_readable),
            (std::vector<std::string>{
                "standard output differs at line 3, column 26: 1000 is not from 0 to 999, the range "
                "the numbers are drawn from",
                "  expected line: \"5    998  17   0    433  61   999  250  250  7    \\n\"",
                "  got line:      \"12   640  640  3    999  1000 71   502  8    330  \\n\""}));
  // tensort draws from 0 to 9999.
  const std::string head = "orderify the ten numbers by ascending order:\n";
  const std::string suite_ten = head + list({1, 2, 3, 4, 5, 6, 7, 8, 9, 9999}, 5, 100);
  const std::string got_ten = head + list({0, 20, 300, 300, 4000, 5000, 6000, 7000, 8000, 10000}, 5, 100);
  const auto p = check::sorted_run_problems(tensort, suite_ten, got_ten, utf8_readable);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], "standard output differs at line 2, column 46: 10000 is not from 0 to 9999, the range "
                  "the numbers are drawn from");
  const std::string negative = head + list({-1, 20, 300, 300, 4000, 5000, 6000, 7000, 8000, 9000}, 5, 100);
  EXPECT_EQ(check::sorted_run_problems(tensort, suite_ten, negative, utf8_readable)[0],
            "standard output differs at line 2, column 1: -1 is not from 0 to 9999, the range the "
            "numbers are drawn from");
}

TEST(SortedRun, TheCountInTheHeadingIsComparedExactly) {
  const auto p = check::sorted_run_problems(randsort, suite_run, randsort_run(11, list(drawn), list(sorted)),
                                            utf8_readable);
  EXPECT_EQ(p, (std::vector<std::string>{
                   "standard output differs at line 2, column 6: expected \"2\", got \"1\"",
                   "  expected line: \"The 12 numbers are:\\n\"", "  got line:      \"The 11 numbers are:\\n\""}));
}

TEST(SortedRun, TextAfterTheListsIsComparedWithTheRealLines) {
  const std::string got =
      "Please input how many numbers do you want to sort:\nThe 12 numbers are:\n" + list(drawn) +
      "The sorted numbers are:\n" + list(sorted);
  const auto p = check::sorted_run_problems(randsort, suite_run, got, utf8_readable);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], "standard output differs at line 5, column 20: expected \"n\", got \"a\"");
  // Nothing is masked.
  EXPECT_EQ(joined(p).find('#'), std::string::npos);
  // A refusal is text throughout.
  const std::string prompt = "Please input how many numbers do you want to sort:\n";
  EXPECT_EQ(check::sorted_run_problems(randsort, prompt + "Invalid input: the count must be from -2147483648 to 2147483647.\n",
                                       prompt + "Invalid input: the count must be from -2147483647 to 2147483647.\n",
                                       utf8_readable)[1],
            "  expected line: \"Invalid input: the count must be from -2147483648 to 2147483647.\\n\"");
}

TEST(SortedRun, TheLayoutIsChecked) {
  struct Row {
    const char* what;
    std::string got;
    std::string told;
  } rows[] = {
      {"a field of 4", randsort_run(12, list(drawn, 4), list(sorted)),
       "standard output differs at line 3, column 5: expected 10 numbers, each left-justified in a "
       "field of 5 characters, then a line break"},
      {"right-justified", randsort_run(12, list(drawn, 5, 10, Pad::right), list(sorted)),
       "standard output differs at line 3, column 1: expected 10 numbers, each left-justified in a "
       "field of 5 characters, then a line break"},
      {"nine to a line", randsort_run(12, list(drawn, 5, 9), list(sorted)),
       "standard output differs at line 3, column 46: expected 10 numbers, each left-justified in a "
       "field of 5 characters, then a line break"},
      {"no line break after the list", randsort_run(12, list(drawn), list(sorted).substr(0, 61)),
       "standard output differs at line 7, column 11: expected 2 numbers, each left-justified in a "
       "field of 5 characters, then a line break"},
      {"leading zeros", randsort_run(12, list(drawn, 5, 10, Pad::zeros), list(sorted)),
       "standard output differs at line 3, column 1: expected 10 numbers, each left-justified in a "
       "field of 5 characters, then a line break"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto p = check::sorted_run_problems(randsort, suite_run, r.got, utf8_readable);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0], r.told);
    EXPECT_EQ(joined(p).find('#'), std::string::npos);
  }
  // A full line of ten, and no empty line after it.
  const std::vector<int> ten(sorted.begin(), sorted.begin() + 10);
  const std::string full = randsort_run(10, list(ten), list(ten));
  EXPECT_EQ(check::sorted_run_problems(randsort, full, full.substr(0, full.size() - 1), utf8_readable)[0],
            "standard output differs at line 7, column 1: expected \"\\n\", got the end of the output");
  // The real lines are shown.
  const auto p = check::sorted_run_problems(randsort, suite_run, rows[0].got, utf8_readable);
  EXPECT_EQ(p[2], "  got line:      \"12  640 640 3   999 0   71  502 8   330 \\n\"");
}

TEST(SortedRun, TheSortedListIsInOrderAndHoldsTheNumbersDrawn) {
  std::vector<int> s = sorted;
  std::swap(s[9], s[10]);  // 3 before 8, across the line break
  EXPECT_EQ(check::sorted_run_problems(randsort, suite_run, randsort_run(12, list(drawn), list(s)),
                                       utf8_readable),
            (std::vector<std::string>{
                "the sorted numbers are not in order, largest first: 3 stands before 8 (line 6, column 46)",
                "  got line:      \"999  640  640  502  330  77   71   41   12   3    \\n\"",
                "  and the next:  \"8    0    \\n\""}));
  // Smallest first, the wrong way round.
  std::vector<int> up(sorted.rbegin(), sorted.rend());
  EXPECT_EQ(check::sorted_run_problems(randsort, suite_run, randsort_run(12, list(drawn), list(up)),
                                       utf8_readable)[0],
            "the sorted numbers are not in order, largest first: 0 stands before 3 (line 6, column 1)");
  const std::string head = "orderify the ten numbers by ascending order:\n";
  const std::string ten = head + list({1, 2, 3, 4, 5, 6, 7, 8, 9, 9999}, 5, 100);
  EXPECT_EQ(check::sorted_run_problems(tensort, ten, head + list({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 5, 100),
                                       utf8_readable)[0],
            "the sorted numbers are not in order, smallest first: 9 stands before 8 (line 2, column 1)");
  // In order, but not what was drawn.
  std::vector<int> other = sorted;
  other[3] = 501;
  EXPECT_EQ(check::sorted_run_problems(randsort, suite_run, randsort_run(12, list(drawn), list(other)),
                                       utf8_readable),
            std::vector<std::string>{
                "the sorted numbers are not the numbers drawn: 501 is drawn 0 times and sorted 1 time"});
}

}  // namespace
