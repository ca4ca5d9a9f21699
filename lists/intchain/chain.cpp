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

namespace {

// Tells why a word was skipped, naming it.
void report_word(read_result why, const std::string& word) {
  std::printf("Skipped \"");
  std::fwrite(word.data(), 1, word.size(), stdout);
  std::printf(why == read_result::out_of_range
                  ? "\": outside the range -2147483648 to 2147483647.\n"
                  : "\": not a whole number.\n");
}

}  // namespace

// ---------------------------------------------------------------------------
// The chain.

namespace {

const std::int32_t end_marker = -9999;

}  // namespace

int_node* new_int_node(int_node* chain) {
  int_node* node = new (std::nothrow) int_node{};
  if (node == nullptr) {
    std::printf("Out of memory: the program ends.\n");
    free_chain(chain);
    std::exit(output_status());
  }
  node->next = nullptr;
  return node;
}

int_node* create_chain() {
  int_node* head = new_int_node(nullptr);
  int_node* tail = head;
  int tmp = 0;
  std::string word;
  for (;;) {
    const read_result got = read_int(tmp, word);
    if (got == read_result::end_of_input) break;  // the end of input ends the list too
    if (got != read_result::number) {
      report_word(got, word);
      continue;
    }
    if (tmp == end_marker) break;
    int_node* node = new_int_node(head);
    node->data = tmp;
    tail->next = node;
    tail = node;
  }
  tail->next = nullptr;
  return head;
}

void show_chain(const int_node* head) {
  long long count = 0;
  for (const int_node* p = head->next; p != nullptr; p = p->next) {
    std::printf("%-5d", static_cast<int>(p->data));
    ++count;
    if (count % 10 == 0) std::printf("\n");
  }
  if (count % 10 != 0) std::printf("\n");
}

int_node* remove_even(int_node* head) {
  int_node* p = head;
  int_node* q = head->next;
  while (q != nullptr) {
    if (q->data % 2 != 0) {
      p = q;
      q = q->next;
    } else {
      p->next = q->next;
      delete q;
      q = p->next;
    }
  }
  return head;
}

int_node* free_chain(int_node* head) {
  int_node* p = head;
  while (p != nullptr) {
    int_node* following = p->next;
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
  std::fprintf(stderr, "intchain: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}
