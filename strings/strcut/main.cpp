// strcut: deletes n characters of a word starting with its k-th character
// and prints what is left.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "delete.hpp"

namespace {

constexpr int max_len = 1000;

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// How reading one integer word ended.
enum class read_result { number, not_number, out_of_range, end_of_input };

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the next whitespace-separated word from standard input, and the one
// white-space byte after it, as a decimal integer with an optional sign. The
// word is judged as it is read, so a word of any length is read to its end
// and nothing of it is held. A word with any other byte is not_number; a
// decimal word outside the 32-bit range is out_of_range.
read_result read_int(int& value) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return read_result::end_of_input;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next_char(stdin);
  }
  bool digits = false, other = false, too_large = false;
  std::int64_t magnitude = 0;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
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
  if (other || !digits) return read_result::not_number;
  if (too_large || (!negative && magnitude > 2147483647LL)) return read_result::out_of_range;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::number;
}

// How reading one word ended.
enum class word_result { word, too_long, end_of_input };

// Reads the next whitespace-separated word from standard input into str
// (max_len + 1 bytes, zero-terminated), and the one white-space byte after
// it, and stores its length. A word of more than max_len characters is
// too_long; an input holding no further word is end_of_input. A zero byte is
// kept as a character of the word, so the length is counted here and not
// from the terminator.
word_result read_word(char* str, int& len) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return word_result::end_of_input;
  len = 0;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (len == max_len) return word_result::too_long;
    str[len++] = static_cast<char>(c);
  }
  str[len] = '\0';
  return word_result::word;
}

// Reads one integer and reports what went wrong with it, if anything.
bool get_int(int& value, const char* name) {
  const read_result got = read_int(value);
  if (got == read_result::end_of_input) {
    std::printf("Input ended before %s was read.\n", name);
    return false;
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: %s must be a whole number.\n", name);
    return false;
  }
  if (got == read_result::out_of_range) {
    std::printf("Invalid input: %s must be from -2147483648 to 2147483647.\n", name);
    return false;
  }
  return true;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "strcut: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  char str[max_len + 1] = {};
  int len = 0, k = 0, n = 0;
  std::printf("Please input a string:\n");
  const word_result got = read_word(str, len);
  if (got == word_result::end_of_input) {
    std::printf("Input ended before the string was read.\n");
    return output_status();
  }
  if (got == word_result::too_long) {
    std::printf("The string is too long: at most %d characters are allowed.\n", max_len);
    return output_status();
  }
  for (int i = 0; i < len; ++i) {
    if (str[i] == '\0') {
      std::printf("The string must not hold a zero byte.\n");
      return output_status();
    }
  }
  std::printf("Which character do you want to begin to delete:\n");
  if (!get_int(k, "k")) return output_status();
  if (k < 1) {
    std::printf("k must be at least 1: the first character is at position 1.\n");
    return output_status();
  }
  std::printf("How many characters do you want to delete:\n");
  if (!get_int(n, "n")) return output_status();
  delete_chars(str, k, n);
  std::printf("The new string is:\n%s\n", str);
  return output_status();
}
