// strcut: deletes n characters of a word starting with its k-th character
// and prints what is left.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "delete.hpp"

namespace {

constexpr int max_len = 1000;

enum class read_result { ok, bad, end };

// The white space that ends a word: blank, tab, line break, vertical tab,
// form feed and carriage return. Every other byte belongs to a word.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int skip_space() {
  int c = getc_unlocked(stdin);
  while (c != EOF && is_space(c)) c = getc_unlocked(stdin);
  return c;
}

// Reads the next whitespace-separated word into str (max_len + 1 bytes,
// zero-terminated). A word of more than max_len characters is bad; an input
// holding no further word is end. len receives the number of bytes read, so
// that a zero byte inside the word can be told from its end.
read_result read_word(char* str, int& len) {
  int c = skip_space();
  if (c == EOF) return read_result::end;
  len = 0;
  for (; c != EOF && !is_space(c); c = getc_unlocked(stdin)) {
    if (len == max_len) return read_result::bad;
    str[len++] = static_cast<char>(c);
  }
  str[len] = '\0';
  return read_result::ok;
}

// Reads the next whitespace-separated word as a decimal integer with an
// optional sign. A word that is not a plain decimal integer, or one outside
// the 32-bit range, is consumed whole and reported as bad.
read_result read_int(int& value) {
  int c = skip_space();
  if (c == EOF) return read_result::end;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc_unlocked(stdin);
  }
  bool digits = false, valid = true;
  std::int64_t magnitude = 0;
  for (; c != EOF && !is_space(c); c = getc_unlocked(stdin)) {
    if (c < '0' || c > '9') {
      valid = false;
    } else if (valid) {
      digits = true;
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483648LL) valid = false;
    }
  }
  if (!valid || !digits || (!negative && magnitude > 2147483647LL)) return read_result::bad;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::ok;
}

// Reads one integer and reports what went wrong with it, if anything.
bool get_int(int& value, const char* name) {
  const read_result got = read_int(value);
  if (got == read_result::end) {
    std::printf("Input ended before %s was read.\n", name);
    return false;
  }
  if (got == read_result::bad) {
    std::printf("Invalid input: %s must be a whole number from -2147483648 to 2147483647.\n",
                name);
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
  const read_result got = read_word(str, len);
  if (got == read_result::end) {
    std::printf("Input ended before the string was read.\n");
    return output_status();
  }
  if (got == read_result::bad) {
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
