// nodechain: builds a chain of scores typed up to -9999, deletes one score
// the user names, inserts a new score in front of another and shows the
// chain after each step.
#include <cstdint>
#include <cstdio>
#include <string>

#include "chain.hpp"

namespace {

// Reads one score for the step `what` names. Returns false when the step
// cannot go on: `ended` tells whether input ran out (the run then ends) or
// a word was not a score (the step is then skipped).
bool read_score(int& value, std::string& word, const char* what, bool& ended) {
  const read_result got = read_int(value, word);
  ended = got == read_result::end_of_input;
  if (ended) {
    std::printf("输入在读到分数之前结束。\n");
    return false;
  }
  if (got != read_result::number) {
    report_word(got, word, what);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  int flag = 1;
  int score = 0, new_score = 0;
  std::string word;
  bool ended = false;

  std::printf("生成链表：\n");
  score_node* head = create_chain();
  std::printf("显示链表：\n");
  show_chain(head, flag);

  std::printf("请输入你要删除的分数：\n");
  if (read_score(score, word, "没有删除任何分数", ended)) {
    head = delete_score(head, score, flag);
  } else if (ended) {
    free_chain(head);
    return output_status();
  } else {
    flag = 1;  // nothing was looked for: the unchanged chain is shown
  }
  show_chain(head, flag);

  std::printf("请输入你要插入在哪一个分数的前面和要插入的分数：\n");
  if (read_score(score, word, "没有插入任何分数", ended) &&
      read_score(new_score, word, "没有插入任何分数", ended)) {
    head = insert_before(head, score, new_score, flag);
  } else if (ended) {
    free_chain(head);
    return output_status();
  } else {
    flag = 1;
  }
  show_chain(head, flag);

  head = free_chain(head);
  return output_status();
}
