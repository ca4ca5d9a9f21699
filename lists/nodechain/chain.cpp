#include "chain.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// ---------------------------------------------------------------------------
// Reading one integer word, the refused word kept for its message.

namespace {

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One byte from `in`, without taking the stream's lock for each byte: this
// loop reads megabytes.
int next_char(std::FILE* in) {
#if defined(_WIN32)
  return _getc_nolock(in);
#else
  return getc_unlocked(in);
#endif
}

// A refused word is kept for its message up to this many bytes; a longer one
// is shown cut short, ending in "...". However long the word, reading it
// takes no more memory than this.
const std::size_t word_shown = 64;

// Drops a last byte that begins a two-byte GBK character whose second byte
// was cut off.
void end_on_character(std::string& word) {
  std::size_t i = 0;
  while (i < word.size()) {
    const auto b = static_cast<unsigned char>(word[i]);
    if (b < 0x81 || b > 0xfe) {
      ++i;
    } else if (i + 1 < word.size()) {
      i += 2;
    } else {
      word.pop_back();
      return;
    }
  }
}

}  // namespace

// Reads the next whitespace-separated word from standard input, and the one
// white-space byte after it, as a decimal integer with an optional sign. The
// word is judged as it is read, so a word of any length is read to its end;
// only its first `word_shown` bytes are kept, in `word`, to name it in a
// message. A word with any other byte is not_number; a decimal word outside
// the 32-bit range is out_of_range.
read_result read_int(int& value, std::string& word) {
  word.clear();
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return read_result::end_of_input;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    word.push_back(static_cast<char>(c));
    c = next_char(stdin);
  }
  bool digits = false, other = false, too_large = false, cut = false;
  std::int64_t magnitude = 0;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (word.size() < word_shown) {
      word.push_back(static_cast<char>(c));
    } else {
      cut = true;
    }
    if (c < '0' || c > '9') {
      other = true;
    } else {
      digits = true;
      if (!too_large) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) too_large = true;
      }
    }
  }
  if (cut) {
    end_on_character(word);
    word += "...";
  }
  if (other || !digits) return read_result::not_number;
  if (too_large || (!negative && magnitude > 2147483647LL)) return read_result::out_of_range;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::number;
}

void report_word(read_result why, const std::string& word, const char* consequence) {
  std::printf("“");
  std::fwrite(word.data(), 1, word.size(), stdout);
  std::printf(why == read_result::out_of_range ? "”超出-2147483648到2147483647的范围，%s。\n"
                                               : "”不是整数，%s。\n",
              consequence);
}

// ---------------------------------------------------------------------------
// The chain.

namespace {

const std::int32_t end_marker = -9999;

}  // namespace

score_node* new_score_node(score_node* chain) {
  score_node* node = new (std::nothrow) score_node{};
  if (node == nullptr) {
    std::printf("内存不足，程序结束。\n");
    free_chain(chain);
    std::exit(output_status());
  }
  node->next = nullptr;
  return node;
}

score_node* create_chain() {
  score_node* head = new_score_node(nullptr);
  score_node* tail = head;
  int tmp = 0;
  std::string word;
  for (;;) {
    const read_result got = read_int(tmp, word);
    if (got == read_result::end_of_input) break;  // the end of input ends the scores too
    if (got != read_result::number) {
      report_word(got, word, "已跳过");
      continue;
    }
    if (tmp == end_marker) break;
    score_node* node = new_score_node(head);
    tail->next = node;
    node->data = tmp;
    tail = node;
  }
  tail->next = nullptr;
  return head;
}

void show_chain(const score_node* head, int flag) {
  if (flag == 0) {
    std::printf("没有找到这个名字。\n");
    return;
  }
  long long count = 0;
  for (const score_node* p = head->next; p != nullptr; p = p->next) {
    std::printf("%-5d", static_cast<int>(p->data));
    ++count;
    if (count % 10 == 0) std::printf("\n");
  }
  if (count % 10 != 0) std::printf("\n");
}

score_node* find_before(score_node* head, std::int32_t score) {
  score_node* p = head;
  score_node* q = head->next;
  while (q != nullptr) {
    if (q->data == score) return p;
    p = q;
    q = q->next;
  }
  return nullptr;
}

score_node* delete_score(score_node* head, std::int32_t score, int& flag) {
  score_node* p = find_before(head, score);
  if (p == nullptr) {
    flag = 0;
    return head;
  }
  score_node* q = p->next;
  p->next = q->next;
  delete q;
  flag = 1;
  return head;
}

score_node* insert_before(score_node* head, std::int32_t score, std::int32_t new_score, int& flag) {
  score_node* p = find_before(head, score);
  if (p == nullptr) {
    flag = 0;
    return head;
  }
  score_node* node = new_score_node(head);
  node->next = p->next;
  p->next = node;
  node->data = new_score;
  flag = 1;
  return head;
}

score_node* free_chain(score_node* head) {
  score_node* p = head;
  while (p != nullptr) {
    score_node* following = p->next;
    delete p;
    p = following;
  }
  return nullptr;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "nodechain: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}
