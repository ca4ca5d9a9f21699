// gcdpair: the greatest common divisor and the least common multiple of two
// positive numbers, each computed by a function of its own.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "divisor.hpp"

namespace {

enum class read_result { ok, not_number, end };

// Reads the next whitespace-separated word and converts it to a 32-bit
// integer. A word that is not a plain decimal integer, or one outside the
// 32-bit range, is consumed and reported as not_number.
read_result read_int(int& value) {
  int c = getc_unlocked(stdin);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(stdin);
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
  std::fprintf(stderr, "gcdpair: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int a = 0, b = 0;
  std::printf("Please input two numbers:\n");
  read_result got = read_int(a);
  if (got == read_result::ok) got = read_int(b);
  if (got == read_result::end) {
    std::printf("Input ended before two numbers were read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: two whole numbers from 1 to 2147483647 are expected.\n");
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
