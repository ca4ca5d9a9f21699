// tensort: the sort and the printing on fixed arrays, and whole runs. The
// run's case is in its case list, compared by its layout since the numbers
// come from the time; the range and order of the numbers, and the
// generator's draws, are checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "c_rand.hpp"
#include "case_list.hpp"
#include "runner.hpp"
#include "order.hpp"

namespace {

const std::string heading = "orderify the ten numbers by ascending order:\n";

TEST(Tensort, SortOrdersSmallestFirst) {
  struct Case {
    std::vector<unsigned> in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{42}, {42}},
      {{9999, 0, 5, 5, 1, 9999, 3, 2, 8, 0}, {0, 0, 1, 2, 3, 5, 5, 8, 9999, 9999}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{4000000000u, 7, 2147483648u}, {7, 2147483648u, 4000000000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.in));
    std::vector<unsigned> v = c.in;
    sort_ascending(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, c.out);
  }
}

TEST(Tensort, SortTouchesNothingBeyondTheCountNorForACountBelowTwo) {
  std::vector<unsigned> v = {3, 2, 1, 0};
  sort_ascending(v.data(), 3);
  EXPECT_EQ(v, (std::vector<unsigned>{1, 2, 3, 0}));
  for (int n : {1, 0, -4, INT_MIN}) {
    SCOPED_TRACE("count " + std::to_string(n));
    sort_ascending(v.data(), n);
    EXPECT_EQ(v, (std::vector<unsigned>{1, 2, 3, 0}));
  }
}

TEST(Tensort, PrintsFieldsOfFiveOnOneLine) {
  const std::vector<unsigned> v = {0, 7, 42, 999, 1000, 1234, 5000, 9000, 9998, 9999};
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  print_numbers(v.data(), 10, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buf, len), "0    7    42   999  1000 1234 5000 9000 9998 9999 \n");
  std::free(buf);
}

// Each number is in range, in a field of five, and no smaller than the one
// before it.
TEST(Tensort, PrintsTheHeadingAndTenNumbersInOrderOnOneLine) {
  const std::string start = suite::console(heading);
  const std::string nl = suite::console("\n");
  suite::for_each_case("tensort", "sorted", [&](const check::Case& c, const suite::Scratch& dir) {
    const std::string out = suite::expect_case(EXE_tensort, c, dir).out;
    ASSERT_EQ(out.size(), start.size() + 50 + nl.size());
    EXPECT_EQ(out.substr(0, start.size()), start);
    EXPECT_EQ(out.substr(out.size() - nl.size()), nl);
    const std::string line = out.substr(start.size(), 50);
    unsigned previous = 0;
    for (std::size_t k = 0; k < 10; ++k) {
      const std::string field = line.substr(5 * k, 5);
      SCOPED_TRACE("field [" + field + "]");
      const std::size_t digits = field.find_first_not_of("0123456789");
      ASSERT_TRUE(digits >= 1 && digits <= 4);
      EXPECT_EQ(field.find_first_not_of(' ', digits), std::string::npos);
      const unsigned value = static_cast<unsigned>(std::stoul(field.substr(0, digits)));
      EXPECT_LE(value, 9999u);
      EXPECT_GE(value, previous);
      previous = value;
    }
  });
}

// The ten numbers are the generator's first ten draws, each taken modulo
// 10000, after seeding with the time in whole seconds: the time of some
// second from the run's start to its end, however long the run takes, or
// of the second either side of them (the program's clock is another
// process's, node's for the WebAssembly build, read by other means).
TEST(Tensort, SortsTheDrawsOfTheGeneratorSeededWithTheTimeInSeconds) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  GTEST_SKIP() << "the Windows C library draws other numbers";
#endif
  const std::time_t start = std::time(nullptr);
  const std::string out = suite::run(EXE_tensort, "").out;
  const std::time_t end = std::time(nullptr);
  std::string seeds;
  for (std::time_t second = start - 1; second <= end + 1; ++second) {
    suite::c_rand rand(static_cast<unsigned>(second));
    std::vector<unsigned> draws(10);
    for (unsigned& value : draws) value = static_cast<unsigned>(rand() % 10000);
    std::sort(draws.begin(), draws.end());
    std::string line;
    for (unsigned value : draws) {
      std::string field = std::to_string(value);
      field.resize(5, ' ');
      line += field;
    }
    if (out == suite::console(heading + line + "\n")) return;
    seeds += ' ';
    seeds += std::to_string(second);
  }
  ADD_FAILURE() << "the run printed\n" << out << "which no seed of its time drew:" << seeds;
}

}  // namespace
