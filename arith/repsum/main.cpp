// repsum: Sn = a + aa + aaa + ... for a digit a and a count of n terms,
// printed exactly however many digits it has.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sum.hpp"

namespace {

enum class read_result { ok, not_number, end };

// Drops what is left of the current input line.
void skip_line() {
  int c = getc_unlocked(stdin);
  while (c != EOF && c != '\n') c = getc_unlocked(stdin);
}

// Reads the next whitespace-separated word and converts it to a 32-bit
// integer. A word that is not a plain decimal integer, or one outside the
// 32-bit range, is consumed and reported as not_number. The character that
// ended the word (whitespace or EOF) is consumed too and left in `stop`.
read_result read_int(int& value, int& stop) {
  int c = getc_unlocked(stdin);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(stdin);
  stop = c;
  if (c == EOF) return read_result::end;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc_unlocked(stdin);
  }
  bool digits = false, valid = true;
  std::int64_t magnitude = 0;
  for (; c != EOF && !std::isspace(c); c = getc_unlocked(stdin)) {
    if (c < '0' || c > '9') {
      valid = false;
    } else if (valid) {
      digits = true;
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483648LL) valid = false;
    }
  }
  stop = c;
  if (!valid || !digits || (!negative && magnitude > 2147483647LL)) return read_result::not_number;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::ok;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "repsum: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int a = 0, n = 0;
  bool again = false;
  do {
    again = false;
    std::printf("please input a number a and a number n\n");
    int last = EOF;
    read_result got = read_int(a, last);
    if (got == read_result::ok) got = read_int(n, last);
    if (got == read_result::end) {
      std::printf("Input ended before a and n were read.\n");
      return output_status();
    }
    if (got == read_result::not_number) {
      std::printf("Invalid input: a and n must be whole numbers.\n");
      if (last != '\n' && last != EOF) skip_line();
      again = true;
    } else if (a < 0 || a > 9) {
      std::printf("\n\nplease input a number between 0 and 9\n");
      again = true;
    } else if (n > max_terms) {
      std::printf("n must not be greater than %d.\n", max_terms);
      again = true;
    }
  } while (again);
  std::printf("Sn = %s", repeated_digit_sum(a, n).c_str());
  return output_status();
}
