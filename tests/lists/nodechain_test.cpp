// nodechain: the search, deletion and insertion called directly, and the
// whole dialogue with typed input, whose cases are in its case list but for
// running out of memory, which needs a memory cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_list.hpp"
#include "chain.hpp"
#include "memory_cap.hpp"
#include "runner.hpp"

namespace {

// ---------------------------------------------------------------------------
// The chain operations, called directly.

score_node* make_chain(const std::vector<std::int32_t>& values, std::vector<score_node*>& nodes) {
  // The chain opens with a head node outside the scores, and tail starts on it, so the first score
  // is linked like the rest; with no values the head comes back alone. Given an empty vector,
  // nodes[i] ends up as the node holding values[i].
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

// The walk starts after the head node, so the head is never in the result. Tests compare these
// pointers, not the scores, which tells two nodes with an equal score apart.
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
  // The last score, -5, follows the second 60, so the node ahead of it is n[2]; a score that is
  // absent gives null instead.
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

  // The chain goes from 60 70 60 to 70 60. From here on n[0] is out of the chain, and the test
  // does not use it again.
  EXPECT_EQ(delete_score(head, 60, flag), head);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(chain_nodes(head), (std::vector<score_node*>{n[1], n[2]}));

  // flag still holds 1 from the deletion above, so reading 0 shows that a failed search resets it.
  EXPECT_EQ(delete_score(head, 99, flag), head);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(chain_nodes(head), (std::vector<score_node*>{n[1], n[2]}));

  EXPECT_EQ(insert_before(head, 70, 85, flag), head);  // in front of the first score
  EXPECT_EQ(flag, 1);
  std::vector<score_node*> now = chain_nodes(head);
  // This must be an ASSERT: on a shorter chain the indexing below would read past the end of the
  // vector.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0]->data, 85);
  EXPECT_EQ(now[1], n[1]);
  EXPECT_EQ(now[2], n[2]);

  // The chain becomes 85 70 -9999 60: called directly, the insertion stores -9999 like any other
  // score.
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

TEST(Nodechain, Dialogues) { suite::expect_cases(EXE_nodechain, "nodechain", "dialogue"); }

TEST(Nodechain, InputEndingEarly) {
  suite::expect_cases(EXE_nodechain, "nodechain", "end of input");
}

TEST(Nodechain, WordsThatAreNotScoresAreNamed) {
  suite::expect_cases(EXE_nodechain, "nodechain", "bad words");
}

const std::string make_heading = "生成链表：\n";
const std::string show_heading = "显示链表：\n";
const std::string delete_prompt = "请输入你要删除的分数：\n";
const std::string ended = "输入在读到分数之前结束。\n";

TEST(Nodechain, RunningOutOfMemoryEndsWithAMessage) {
  SKIP_UNDER_ADDRESS_SANITIZER("no address-space cap under AddressSanitizer");
  SKIP_FOR_WINDOWS_PROGRAMS("no memory cap for a program run under Wine");
  std::string many;
  // No -9999 follows the 3,000,000 scores, so the list cannot be ended by the input before memory
  // runs out.
  for (int i = 0; i < 3000000; ++i) many += "1 ";
  suite::Scratch dir;
  EXPECT_EQ(suite::run_capped(EXE_nodechain, many, dir, 12).out,
            suite::console(make_heading + "内存不足，程序结束。\n"));
  // A word far larger than the memory left is still read and named.
  const std::string huge = "-" + std::string(30000000, '7') + "x -9999";
  // The message shows the first 64 bytes of the word, here the minus sign and 63 sevens. The -9999
  // after it then ends an empty list, so nothing stands under the second heading, and the deletion
  // prompt meets the end of the input.
  EXPECT_EQ(suite::run_capped(EXE_nodechain, huge, dir, 12).out,
            suite::console(make_heading + "“-" + std::string(63, '7') + "...”不是整数，已跳过。\n" +
                           show_heading + delete_prompt + ended));
}

}  // namespace
