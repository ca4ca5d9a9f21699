// randsort: the sorting and printing functions on fixed arrays, and whole
// runs. The runs' cases are in its case list, those that print numbers
// compared by their layout since the numbers come from the time; the range
// and order of the numbers, and the generator's draws, are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "c_rand.hpp"
#include "case_list.hpp"
#include "memory_cap.hpp"
#include "numbers.hpp"
#include "runner.hpp"

namespace {

const std::string prompt = "Please input how many numbers do you want to sort:\n";
const std::string sorted_heading = "The sorted numbers numbers are:\n";

// What print_numbers writes for the first n of the given values, captured in
// memory.
std::string printed(const std::vector<int>& values, int n) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  print_numbers(values.data(), n, out);
  std::fclose(out);
  std::string text(buf, len);
  std::free(buf);
  return text;
}

std::string printed(const std::vector<int>& values) {
  return printed(values, static_cast<int>(values.size()));
}

TEST(Randsort, SortOrdersLargestFirstKeepingEqualValuesTogether) {
  struct Case {
    std::vector<int> in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{5}, {5}},
      {{7, 999, 7}, {999, 7, 7}},
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {{0, 0, 0}, {0, 0, 0}},
      {{3, -1, 0, -7, 3, 12}, {12, 3, 3, 0, -1, -7}},
      {{2, 9, 4, 9, 1, 0, 9, 4, 8, 3, 5}, {9, 9, 9, 8, 5, 4, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.in));
    std::vector<int> v = c.in;
    sort_descending(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, c.out);
  }
}

TEST(Randsort, SortTouchesNothingBeyondTheCountNorForACountBelowTwo) {
  std::vector<int> v = {1, 2, 3, 4, 5};
  sort_descending(v.data(), 3);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1, 4, 5}));
  for (int n : {1, 0, -4, INT_MIN}) {
    SCOPED_TRACE("count " + std::to_string(n));
    std::vector<int> w = {1, 2, 3};
    sort_descending(w.data(), n);
    EXPECT_EQ(w, (std::vector<int>{1, 2, 3}));
  }
}

TEST(Randsort, PrintsTenFieldsOfFiveToALineThenOneMoreLineBreak) {
  std::vector<int> ten(10), eleven(11);
  for (int i = 0; i < 11; ++i) eleven[static_cast<std::size_t>(i)] = i * 100;
  std::copy_n(eleven.begin(), 10, ten.begin());
  const std::string line = "0    100  200  300  400  500  600  700  800  900  \n";
  EXPECT_EQ(printed({}), "\n");
  EXPECT_EQ(printed({7, 999, 0}), "7    999  0    \n");
  EXPECT_EQ(printed(ten), line + "\n");
  EXPECT_EQ(printed(eleven), line + "1000 \n");
  EXPECT_EQ(printed(ten, -3), "\n");
}

TEST(Randsort, FillSetsExactlyTheCountOfValuesInRange) {
  std::vector<int> v(502, -1);
  fill_random(v.data(), 500);
  for (std::size_t i = 0; i < 500; ++i) {
    EXPECT_GE(v[i], 0);
    EXPECT_LE(v[i], 999);
  }
  EXPECT_EQ(v[500], -1);
  EXPECT_EQ(v[501], -1);
  // Five hundred draws are not all the same value.
  EXPECT_NE(std::count(v.begin(), v.begin() + 500, v[0]), 500);
}

// A count that is no decimal 32-bit integer, or none at all, gets one message
// after the prompt and nothing else is done.
TEST(Randsort, RefusesACountThatIsNoWholeNumberWithOneMessage) {
  suite::expect_cases(EXE_randsort, "randsort", "refusal");
}

// Reads a list of n values in the program's layout from out at pos, checks
// the layout byte for byte and the range of every value, and moves pos past
// the list.
std::vector<int> take_list(const std::string& out, std::size_t& pos, int n) {
  const std::size_t line_break = suite::console("\n").size();
  const std::size_t start = pos;
  std::vector<int> values;
  for (int i = 0; i < n; ++i) {
    int value = 0, digits = 0;
    while (digits < 5 && pos + static_cast<std::size_t>(digits) < out.size() &&
           out[pos + static_cast<std::size_t>(digits)] >= '0' &&
           out[pos + static_cast<std::size_t>(digits)] <= '9') {
      value = value * 10 + (out[pos + static_cast<std::size_t>(digits)] - '0');
      ++digits;
    }
    EXPECT_TRUE(digits >= 1 && digits <= 3) << "field " << i << " at " << pos;
    EXPECT_LE(value, 999);
    values.push_back(value);
    pos += 5;
    if ((i + 1) % 10 == 0) pos += line_break;
  }
  pos += line_break;
  EXPECT_EQ(out.substr(start, pos - start), suite::console(printed(values)));
  return values;
}

// Runs each case of `group` as the case list says, which compares the
// layout, then hands the count typed and the output to `more` for what the
// layout cannot show.
void for_each_run(const std::string& group,
                  const std::function<void(int, const std::string&)>& more) {
  suite::for_each_case("randsort", group, [&](const check::Case& c, const suite::Scratch& dir) {
    more(std::stoi(c.input), suite::expect_case(EXE_randsort, c, dir).out);
  });
}

TEST(Randsort, CountsBelowOneGiveEmptyListsAndShowTheCountAsTyped) {
  suite::expect_cases(EXE_randsort, "randsort", "below one");
}

// The numbers are in range, the layout is the printing function's byte for
// byte, and the second list is the first one sorted largest first.
TEST(Randsort, PrintsTheNumbersThenTheSameNumbersLargestFirst) {
  for_each_run("sorted", [](int n, const std::string& out) {
    const std::string start =
        suite::console(prompt + "The " + std::to_string(n) + " numbers are:\n");
    ASSERT_EQ(out.substr(0, start.size()), start);
    std::size_t pos = start.size();
    std::vector<int> drawn = take_list(out, pos, n);
    const std::string middle = suite::console(sorted_heading);
    ASSERT_EQ(out.substr(pos, middle.size()), middle);
    pos += middle.size();
    const std::vector<int> sorted = take_list(out, pos, n);
    EXPECT_EQ(pos, out.size());
    std::sort(drawn.begin(), drawn.end(), std::greater<int>());
    EXPECT_EQ(sorted, drawn);
  });
}

// Each list is a line of 50 characters for every ten numbers, then a line of
// the rest, empty when the count is a multiple of ten.
TEST(Randsort, ListsOfTenAndTwentyFiveBreakAfterEveryTenth) {
  const std::string nl = suite::console("\n");
  for_each_run("line breaks", [&nl](int n, const std::string& out) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t to; (to = out.find(nl, from)) != std::string::npos; from = to + nl.size())
      lines.push_back(out.substr(from, to - from));
    EXPECT_EQ(from, out.size()) << "text after the last line break";
    std::vector<std::size_t> widths(static_cast<std::size_t>(n / 10), 50);
    widths.push_back(static_cast<std::size_t>(5 * (n % 10)));
    // The prompt, the first heading, a list, the second heading, a list.
    ASSERT_EQ(lines.size(), 3 + 2 * widths.size());
    for (std::size_t list : {std::size_t{2}, 3 + widths.size()}) {
      for (std::size_t k = 0; k < widths.size(); ++k)
        EXPECT_EQ(lines[list + k].size(), widths[k]) << "line " << list + k;
    }
  });
}

// The first list is the generator's draws, each taken modulo 1000, in
// index order, after one seeding with the time in whole seconds: the time of
// some second from the run's start to its end, however long the run takes,
// or of the second either side of them (the program's clock is another
// process's, node's for the WebAssembly build, read by other means, and was
// seen a second off on a busy machine).
TEST(Randsort, DrawsFromTheGeneratorSeededWithTheTimeInSeconds) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  GTEST_SKIP() << "the Windows C library draws other numbers";
#endif
  const std::string heading = suite::console(prompt + "The 25 numbers are:\n");
  const std::time_t start = std::time(nullptr);
  const std::string out = suite::run(EXE_randsort, "25\n").out;
  const std::time_t end = std::time(nullptr);
  ASSERT_EQ(out.substr(0, heading.size()), heading);
  std::size_t pos = heading.size();
  const std::vector<int> drawn = take_list(out, pos, 25);
  std::string seeds;
  for (std::time_t second = start - 1; second <= end + 1; ++second) {
    suite::c_rand rand(static_cast<unsigned>(second));
    std::vector<int> expected(25);
    for (int& value : expected) value = rand() % 1000;
    if (drawn == expected) return;
    seeds += ' ';
    seeds += std::to_string(second);
  }
  ADD_FAILURE() << "the first list of\n" << out << "is what no seed of its time drew:" << seeds;
}

// A count whose array cannot be had ends with one message. The program runs
// with its memory held to 1 GiB, so 8 GB of numbers cannot be allocated.
TEST(Randsort, ACountTooLargeForMemoryIsRefusedWithOneMessage) {
  SKIP_FOR_WINDOWS_PROGRAMS("no memory cap for a program run under Wine");
  suite::Scratch dir;
  for (const std::string count : {"2000000000", "2147483647"}) {
    SCOPED_TRACE(count);
    const suite::Result r = suite::run_capped(EXE_randsort, count + "\n", dir, 1024);
    EXPECT_EQ(r.out, suite::console(prompt + "Not enough memory for " + count + " numbers.\n"));
  }
}

}  // namespace
