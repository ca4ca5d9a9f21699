#include "numbers.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

// One byte from `in`, without taking the stream's lock for each byte: this
// loop reads megabytes.
int next_char(std::FILE* in) {
#if defined(_WIN32)
  return _getc_nolock(in);
#else
  return getc_unlocked(in);
#endif
}

namespace {

// How reading one integer word ended.
enum class read_result { number, not_number, out_of_range, end_of_input };

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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

// Reads the next integer of a file as the "%d" conversion does: white space
// is skipped, then come an optional sign and decimal digits, and the first
// byte that is not a digit ends the number and is left for the next read, so
// that "5-3" reads as 5 and then -3. Digits outside the 32-bit range are
// out_of_range; text that does not begin with a digit is not_number and is
// read to the next white space. Either way the text read is kept in `word`
// as read_int keeps it, and no more of it is read than `word` shows, since
// loading stops there: a name linked to a device that never ends
// (/dev/zero) must not hold the read-back forever.
read_result scan_int(std::FILE* in, int& value, std::string& word) {
  word.clear();
  int c = next_char(in);
  while (c != EOF && is_space(c)) c = next_char(in);
  if (c == EOF) return read_result::end_of_input;
  bool negative = false, digits = false, too_large = false, cut = false;
  std::int64_t magnitude = 0;
  const auto keep = [&](int ch) {
    if (word.size() < word_shown)
      word.push_back(static_cast<char>(ch));
    else
      cut = true;
  };
  if (c == '+' || c == '-') {
    negative = c == '-';
    keep(c);
    c = next_char(in);
  }
  // Leading zeros keep a number in range however many there are.
  for (; c >= '0' && c <= '9' && !(too_large && cut); c = next_char(in)) {
    keep(c);
    digits = true;
    if (!too_large) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483648LL) too_large = true;
    }
  }
  if (!digits) {
    for (; c != EOF && !is_space(c) && !cut; c = next_char(in)) keep(c);
  } else if (c != EOF) {
    std::ungetc(c, in);
  }
  if (cut) {
    end_on_character(word);
    word += "...";
  }
  if (!digits) return read_result::not_number;
  if (too_large || (!negative && magnitude > 2147483647LL)) return read_result::out_of_range;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::number;
}

// Tells that a typed word was skipped, naming it.
void report_word(read_result why, const std::string& word) {
  std::printf("“");
  std::fwrite(word.data(), 1, word.size(), stdout);
  std::printf(why == read_result::out_of_range ? "”超出-2147483648到2147483647的范围，已跳过。\n"
                                               : "”不是整数，已跳过。\n");
}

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
    if ((i + 1) % 5 == 0) std::fputc('\n', out);
  }
  if (counts % 5 != 0) std::fputc('\n', out);
}

}  // namespace

int input_numbers(int* num, int capacity) {
  std::printf("请输入%d个整数，输入-9999即停止.\n", capacity);
  int counts = 0;
  int temp = 0;
  std::string word;
  while (counts < capacity) {
    const read_result got = read_int(temp, word);
    if (got == read_result::end_of_input) break;
    if (got != read_result::number) {
      report_word(got, word);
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

load_result load_numbers(const char* fname, int* num2, int* counts2, std::string& word) {
  std::FILE* in = std::fopen(fname, "r");
  if (in == nullptr) return load_not_opened;
  int counts = 0;
  int value = 0;
  load_result result = load_read;
  for (;;) {
    const read_result got = scan_int(in, value, word);
    if (got == read_result::end_of_input) break;
    if (got == read_result::not_number) {
      result = load_not_number;
      break;
    }
    if (got == read_result::out_of_range) {
      result = load_out_of_range;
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
