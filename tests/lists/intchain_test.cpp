// intchain: removing the even values called directly, and the whole run with
// typed input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chain.hpp"
#include "memory_cap.hpp"
#include "runner.hpp"

namespace {

TEST(Intchain, RemoveEvenDropsRunsAtStartMiddleAndEndKeepingOddNodes) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> values;
  };
  const Case cases[] = {
      {"mixed, with the 32-bit extremes",
       {0, -2, 4, 1, 6, 8, -3, -4, -2147483647 - 1, 5, 2147483647, 10, 12}},
      {"all even", {2, 4, 6}},
      {"all odd", {1, -1, 3}},
      {"empty", {}},
      {"one odd", {-7}},
      {"one even", {-8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int_node* head = new_int_node(nullptr);
    int_node* tail = head;
    std::vector<int_node*> odd;
    for (std::int32_t v : c.values) {
      int_node* node = new_int_node(head);
      node->data = v;
      tail->next = node;
      tail = node;
      if (v % 2 != 0) odd.push_back(node);
    }
    EXPECT_EQ(remove_even(head), head);
    std::vector<int_node*> kept;
    for (int_node* p = head->next; p != nullptr; p = p->next) kept.push_back(p);
    EXPECT_EQ(kept, odd);
    EXPECT_EQ(free_chain(head), nullptr);
  }
}

const std::string prompt = "Please input some integers and input -9999 to stop:\n";

// The whole console of a run: the lists before and after the removal, and
// the messages given while the integers were read.
std::string output(const std::string& before, const std::string& after,
                   const std::string& messages = "") {
  return suite::console(prompt + messages + "The nodechain is:\n" + before +
                        "The new nodechain is:\n" + after);
}

TEST(Intchain, Runs) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", "-9999\n", output("", "")},
      {"no input at all", "", output("", "")},
      {"input ends without the marker", "1\n2\n3", output("1    2    3    \n", "1    3    \n")},
      {"twelve values", "1 2 3 4 5 6 7 8 9 10 11 12 -9999",
       output("1    2    3    4    5    6    7    8    9    10   \n11   12   \n",
              "1    3    5    7    9    11   \n")},
      {"exactly ten odd values", "1 3 5 7 9 11 13 15 17 19 -9999 21",
       output("1    3    5    7    9    11   13   15   17   19   \n",
              "1    3    5    7    9    11   13   15   17   19   \n")},
      {"all even", "2\t4\n\n-6 0 -9999", output("2    4    -6   0    \n", "")},
      {"negatives", "-3 -4 -1 -2 0 -9999", output("-3   -4   -1   -2   0    \n", "-3   -1   \n")},
      {"wide values", "5 12345 -1234 123456 -2147483647 2147483647 -9999",
       output("5    12345-1234123456-21474836472147483647\n",
              "5    12345-21474836472147483647\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_intchain, c.input).out, c.expected);
  }
}

TEST(Intchain, WordsThatAreNotWholeNumbersAreSkippedByName) {
  const std::string range = "outside the range -2147483648 to 2147483647.\n";
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"words, signs, decimals and numbers outside 32 bits",
       "7 seven 12345678901234567890 2147483648 -2147483649 3.5 +9 0x10 -9999",
       output("7    9    \n", "7    9    \n",
              "Skipped \"seven\": not a whole number.\n"
              "Skipped \"12345678901234567890\": " + range +
              "Skipped \"2147483648\": " + range +
              "Skipped \"-2147483649\": " + range +
              "Skipped \"3.5\": not a whole number.\n"
              "Skipped \"0x10\": not a whole number.\n")},
      {"a longer word is named by its first 64 bytes", "+" + std::string(99, '1') + " 1",
       output("1    \n", "1    \n", "Skipped \"+" + std::string(63, '1') + "...\": " + range)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_intchain, c.input).out, c.expected);
  }
}

TEST(Intchain, RunningOutOfMemoryEndsWithAMessage) {
  SKIP_UNDER_ADDRESS_SANITIZER("no address-space cap under AddressSanitizer");
  SKIP_FOR_WINDOWS_PROGRAMS("no memory cap for a program run under Wine");
  std::string many;
  for (int i = 0; i < 3000000; ++i) many += "1 ";
  suite::Scratch dir;
  EXPECT_EQ(suite::run_capped(EXE_intchain, many, dir, 12).out,
            suite::console(prompt + "Out of memory: the program ends.\n"));
  // A word far larger than the memory left is still read and named.
  const std::string huge = std::string(30000000, 'x') + " 3 -9999";
  EXPECT_EQ(suite::run_capped(EXE_intchain, huge, dir, 12).out,
            output("3    \n", "3    \n",
                   "Skipped \"" + std::string(64, 'x') + "...\": not a whole number.\n"));
}

}  // namespace
