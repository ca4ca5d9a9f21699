// nodechain: the search, deletion and insertion called directly, and the
// whole dialogue with typed input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chain.hpp"
#include "memory_cap.hpp"
#include "runner.hpp"

namespace {

// ---------------------------------------------------------------------------
// The chain operations, called directly.

score_node* make_chain(const std::vector<std::int32_t>& values, std::vector<score_node*>& nodes) {
  score_node* head = new_score_node(nullptr);
  score_node* tail = head;
  for (std::int32_t v : values) {
    score_node* node = new_score_node(head);
    node->data = v;
    tail->next = node;
    tail = node;
    nodes.push_back(node);
  }
  return head;
}

std::vector<score_node*> chain_nodes(const score_node* head) {
  std::vector<score_node*> out;
  for (score_node* p = head->next; p != nullptr; p = p->next) out.push_back(p);
  return out;
}

TEST(Nodechain, FindBeforeGivesTheNodeAheadOfTheFirstMatch) {
  std::vector<score_node*> n;
  score_node* head = make_chain({60, 70, 60, -5}, n);
  EXPECT_EQ(find_before(head, 60), head);  // the first score: the head node
  EXPECT_EQ(find_before(head, 70), n[0]);
  EXPECT_EQ(find_before(head, -5), n[2]);
  EXPECT_EQ(find_before(head, 80), nullptr);
  free_chain(head);

  std::vector<score_node*> none;
  score_node* empty = make_chain({}, none);
  EXPECT_EQ(find_before(empty, 0), nullptr);
  EXPECT_EQ(free_chain(empty), nullptr);
}

TEST(Nodechain, DeleteAndInsertWorkOnTheFirstMatchOnly) {
  std::vector<score_node*> n;
  score_node* head = make_chain({60, 70, 60}, n);
  int flag = 0;

  EXPECT_EQ(delete_score(head, 60, flag), head);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(chain_nodes(head), (std::vector<score_node*>{n[1], n[2]}));

  EXPECT_EQ(delete_score(head, 99, flag), head);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(chain_nodes(head), (std::vector<score_node*>{n[1], n[2]}));

  EXPECT_EQ(insert_before(head, 70, 85, flag), head);  // in front of the first score
  EXPECT_EQ(flag, 1);
  std::vector<score_node*> now = chain_nodes(head);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0]->data, 85);
  EXPECT_EQ(now[1], n[1]);
  EXPECT_EQ(now[2], n[2]);

  EXPECT_EQ(insert_before(head, 60, -9999, flag), head);  // in front of the last
  EXPECT_EQ(flag, 1);
  now = chain_nodes(head);
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[2]->data, -9999);
  EXPECT_EQ(now[3], n[2]);

  EXPECT_EQ(insert_before(head, 1, 2, flag), head);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(chain_nodes(head).size(), 4u);
  EXPECT_EQ(free_chain(head), nullptr);
}

// ---------------------------------------------------------------------------
// The whole dialogue.

const std::string make_heading = "生成链表：\n";
const std::string show_heading = "显示链表：\n";
const std::string delete_prompt = "请输入你要删除的分数：\n";
const std::string insert_prompt = "请输入你要插入在哪一个分数的前面和要插入的分数：\n";
const std::string not_found = "没有找到这个名字。\n";
const std::string ended = "输入在读到分数之前结束。\n";
const std::string range = "超出-2147483648到2147483647的范围，";

// A complete run: what follows the heading, the deletion and the insertion.
std::string dialogue(const std::string& made, const std::string& deleted,
                     const std::string& inserted) {
  return make_heading + show_heading + made + delete_prompt + deleted + insert_prompt + inserted;
}

TEST(Nodechain, Dialogues) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;  // the console, with "\n" for each line break
  };
  const Case cases[] = {
      {"delete and insert", "90 80 70 -9999\n80\n70 95\n",
       dialogue("90   80   70   \n", "90   70   \n", "90   95   70   \n")},
      {"empty chain", "-9999\n5\n1 2\n", dialogue("", not_found, not_found)},
      {"first of equal scores", "60\n70\n60\n-9999 60 70 85",
       dialogue("60   70   60   \n", "70   60   \n", "85   70   60   \n")},
      {"failed deletion, then insertion at the front", "60 70 60 -9999 1 60 85",
       dialogue("60   70   60   \n", not_found, "85   60   70   60   \n")},
      {"only score deleted", "7 -9999 7 7 1", dialogue("7    \n", "", not_found)},
      {"ten to a line", "1 2 3 4 5 6 7 8 9 10 11 -9999 11 5 0",
       dialogue("1    2    3    4    5    6    7    8    9    10   \n11   \n",
                "1    2    3    4    5    6    7    8    9    10   \n",
                "1    2    3    4    0    5    6    7    8    9    \n10   \n")},
      {"wide values; -9999 never stored but insertable",
       "5 12345 -1234 123456 -2147483648 -9999\n-9999\n5 -9999\n",
       dialogue("5    12345-1234123456-2147483648\n", not_found,
                "-99995    12345-1234123456-2147483648\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_nodechain, c.input).out, suite::console(c.expected));
  }
}

TEST(Nodechain, InputEndingEarly) {
  const std::string opening = make_heading + show_heading;
  struct Case {
    const char* name;
    std::string input;
    std::string expected;  // the console, with "\n" for each line break
  };
  const Case cases[] = {
      {"no input at all", "", opening + delete_prompt + ended},
      {"end while the chain is read", "1 2 3", opening + "1    2    3    \n" + delete_prompt + ended},
      {"end before the insertion", "1 -9999 1",
       opening + "1    \n" + delete_prompt + "" + insert_prompt + ended},
      {"end before the new score", "1 -9999 5 1",
       opening + "1    \n" + delete_prompt + not_found + insert_prompt + ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_nodechain, c.input).out, suite::console(c.expected));
  }
}

TEST(Nodechain, WordsThatAreNotScoresAreNamed) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;  // the console, with "\n" for each line break
  };
  const Case cases[] = {
      {"skipped while the chain is read",
       "1 abc +5 99999999999999999999 -2147483649 2147483648 2147483647 12abc + - -9999 x 1 y",
       make_heading +
           "“abc”不是整数，已跳过。\n"
           "“99999999999999999999”" + range + "已跳过。\n"
           "“-2147483649”" + range + "已跳过。\n"
           "“2147483648”" + range + "已跳过。\n"
           "“12abc”不是整数，已跳过。\n"
           "“+”不是整数，已跳过。\n"
           "“-”不是整数，已跳过。\n" +
           show_heading + "1    5    2147483647\n" + delete_prompt +
           "“x”不是整数，没有删除任何分数。\n" + "1    5    2147483647\n" + insert_prompt +
           "“y”不是整数，没有插入任何分数。\n" + "1    5    2147483647\n"},
      {"a 20-digit score to delete", "1 -9999 12345678901234567890 1 2",
       dialogue("1    \n", "“12345678901234567890”" + range + "没有删除任何分数。\n1    \n",
                "2    1    \n")},
      {"a bad word after a failed deletion shows the chain", "1 -9999 5 zz",
       dialogue("1    \n", not_found, "“zz”不是整数，没有插入任何分数。\n1    \n")},
      {"a bad new score", "1 -9999 1 1 -",
       dialogue("1    \n", "", "“-”不是整数，没有插入任何分数。\n")},
      {"long words are named by their first 64 bytes, whole characters only",
       std::string(63, 'a') + "分数 " + std::string(100, '9') + " 3 -9999 3 7",
       make_heading + "“" + std::string(63, 'a') + "...”不是整数，已跳过。\n“" +
           std::string(64, '9') + "...”" + range + "已跳过。\n" + show_heading + "3    \n" +
           delete_prompt + "" + insert_prompt + ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(suite::run(EXE_nodechain, c.input).out, suite::console(c.expected));
  }
}

TEST(Nodechain, RunningOutOfMemoryEndsWithAMessage) {
  SKIP_UNDER_ADDRESS_SANITIZER("no address-space cap under AddressSanitizer");
  SKIP_FOR_WINDOWS_PROGRAMS("no memory cap for a program run under Wine");
  std::string many;
  for (int i = 0; i < 3000000; ++i) many += "1 ";
  suite::Scratch dir;
  EXPECT_EQ(suite::run_capped(EXE_nodechain, many, dir, 12).out,
            suite::console(make_heading + "内存不足，程序结束。\n"));
  // A word far larger than the memory left is still read and named.
  const std::string huge = "-" + std::string(30000000, '7') + "x -9999";
  EXPECT_EQ(suite::run_capped(EXE_nodechain, huge, dir, 12).out,
            suite::console(make_heading + "“-" + std::string(63, '7') + "...”不是整数，已跳过。\n" +
                           show_heading + delete_prompt + ended));
}

}  // namespace
