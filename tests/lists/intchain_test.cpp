// intchain: removing the even values called directly, and the whole run with
// typed input, whose cases are in its case list but for running out of
// memory, which needs a memory cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_list.hpp"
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

TEST(Intchain, Runs) { suite::expect_cases(EXE_intchain, "intchain", "runs"); }

TEST(Intchain, WordsThatAreNotWholeNumbersAreSkippedByName) {
  suite::expect_cases(EXE_intchain, "intchain", "skipped words");
}

const std::string prompt = "Please input some integers and input -9999 to stop:\n";

// The whole console of a run: the lists before and after the removal, and
// the messages given while the integers were read.
std::string output(const std::string& before, const std::string& after,
                   const std::string& messages = "") {
  return suite::console(prompt + messages + "The nodechain is:\n" + before +
                        "The new nodechain is:\n" + after);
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
