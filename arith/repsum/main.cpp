// repsum: Sn = a + aa + aaa + ... for a digit a and a count of n terms,
// printed exactly however many digits it has.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sum.hpp"

namespace {

// The last byte taken from standard input: after a refused word it tells
// whether the word's line has ended.
int last_byte = EOF;

// One byte of standard input, kept in last_byte.
int next_char(std::FILE* in) {
  last_byte = std::getc(in);
  return last_byte;
}

// Drops what is left of the current input line.
void skip_line() {
  int c = next_char(stdin);
  while (c != EOF && c != '\n') c = next_char(stdin);
}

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
    read_result got = read_int(a);
    if (got == read_result::number) got = read_int(n);
    if (got == read_result::end_of_input) {
      std::printf("Input ended before a and n were read.\n");
      return output_status();
    }
    if (got != read_result::number) {
      std::fputs(got == read_result::not_number
                     ? "Invalid input: a and n must be whole numbers.\n"
                     : "Invalid input: a and n must be from -2147483648 to 2147483647.\n",
                 stdout);
      // The rest of the refused word's line is dropped with it.
      if (last_byte != '\n' && last_byte != EOF) skip_line();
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
