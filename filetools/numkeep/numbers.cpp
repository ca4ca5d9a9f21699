#include "numbers.hpp"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// A value of ten digits fills its whole field and would touch the value
// before it, so that the two read back as one run of digits: it gets one
// blank of its own in front. A negative value needs none, since its minus
// sign keeps it apart.
void put_number(std::FILE* out, int value) {
  if (value >= 1000000000)
    std::fprintf(out, " %d", value);
  else
    std::fprintf(out, "%10d", value);
}

// Five values to a line, and a line break after an incomplete last line.
void write_numbers(std::FILE* out, const int* num, int counts) {
  for (int i = 0; i < counts; ++i) {
    put_number(out, num[i]);
    if ((i + 1) % 5 == 0) putc_unlocked('\n', out);
  }
  if (counts % 5 != 0) putc_unlocked('\n', out);
}

}  // namespace

read_result read_int(std::FILE* in, int* value, char* word, bool whole_word) {
  int c = getc_unlocked(in);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(in);
  std::size_t length = 0, kept = 0;
  const auto keep = [&](int ch) {
    if (kept + 1 < word_size) word[kept++] = static_cast<char>(ch);
    ++length;
  };
  bool negative = false, digits = false, fits = true;
  std::int64_t magnitude = 0;
  if (c == '+' || c == '-') {
    negative = c == '-';
    keep(c);
    c = getc_unlocked(in);
  }
  // In a file a word that is not an integer is read no further than `word`
  // holds, since loading stops at it anyway: a name linked to a device that
  // never ends (/dev/zero, /dev/full) must not hold the read-back forever.
  const auto cut_off = [&] { return !whole_word && length >= word_size; };
  for (; c >= '0' && c <= '9'; c = getc_unlocked(in)) {
    if (!fits && cut_off()) break;
    keep(c);
    digits = true;
    if (fits) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > (negative ? 2147483648LL : 2147483647LL)) fits = false;
    }
  }
  bool number = digits && fits;
  if (c != EOF && !std::isspace(c) && (whole_word || !number)) {
    number = false;
    for (; c != EOF && !std::isspace(c) && !cut_off(); c = getc_unlocked(in)) keep(c);
  }
  if (c != EOF) ungetc(c, in);
  word[kept] = '\0';
  if (length > kept) std::memcpy(word + kept - 3, "...", 3);
  if (length == 0) return read_end;
  if (!number) return read_not_number;
  *value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_number;
}

int input_numbers(int* num, int capacity) {
  std::printf("请输入%d个整数，输入-9999即停止.\n", capacity);
  int counts = 0;
  int temp = 0;
  char word[word_size];
  while (counts < capacity) {
    const read_result got = read_int(stdin, &temp, word, true);
    if (got == read_end) break;
    if (got == read_not_number) {
      std::printf("“%s”不是32位整数，已跳过。\n", word);
      continue;
    }
    if (temp == -9999) break;
    num[counts++] = temp;
  }
  return counts;
}

save_result save_numbers(const char* fname, const int* num, int counts) {
  std::FILE* out = std::fopen(fname, "w");
  if (out == nullptr) return save_not_opened;
  write_numbers(out, num, counts);
  bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0) failed = true;
  return failed ? save_write_failed : save_written;
}

load_result load_numbers(const char* fname, int* num2, int* counts2, char* word) {
  std::FILE* in = std::fopen(fname, "r");
  if (in == nullptr) return load_not_opened;
  int counts = 0;
  int value = 0;
  load_result result = load_read;
  for (;;) {
    const read_result got = read_int(in, &value, word, false);
    if (got == read_end) break;
    if (got == read_not_number) {
      result = load_bad_word;
      break;
    }
    if (counts == max_numbers) {
      result = load_too_many;
      break;
    }
    num2[counts++] = value;
  }
  if (std::ferror(in) != 0) result = load_read_failed;
  std::fclose(in);
  *counts2 = counts;
  return result;
}

void show_numbers(const int* num, int counts) { write_numbers(stdout, num, counts); }
