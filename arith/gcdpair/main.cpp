// gcdpair: the greatest common divisor and the least common multiple of two
// positive numbers, each computed by a function of its own.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "divisor.hpp"

namespace {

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

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "gcdpair: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int a = 0, b = 0;
  std::printf("Please input two numbers:\n");
  read_result got = read_int(a);
  if (got == read_result::number) got = read_int(b);
  if (got == read_result::end_of_input) {
    std::printf("Input ended before two numbers were read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: each number must be a whole number.\n");
    return output_status();
  }
  if (got == read_result::out_of_range) {
    std::printf("Invalid input: each number must be from -2147483648 to 2147483647.\n");
    return output_status();
  }
  if (a <= 0 || b <= 0) {
    std::printf("Both numbers must be positive.\n");
    return output_status();
  }
  const int divisor = max_divisor(a, b);
  const std::int64_t multiple = min_multiple(a, b, divisor);
  std::printf(
      "The grestest common divisor of the the two numbers is:\n%d\n"
      "The lowest common multiple of the two numbers is:\n%lld\n",
      divisor, static_cast<long long>(multiple));
  return output_status();
}
