// randsort: as many pseudo-random numbers 0..999 as the user asks for,
// printed ten to a line, then sorted largest first and printed again.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers.hpp"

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
  std::fprintf(stderr, "randsort: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int n = 0;
  std::printf("Please input how many numbers do you want to sort:\n");
  const read_result got = read_int(n);
  if (got == read_result::end) {
    std::printf("Input ended before a count was read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: the count must be a whole number from -2147483648 to 2147483647.\n");
    return output_status();
  }

  // A count below 1 needs no storage: nothing is drawn, sorted or printed.
  int* numbers = nullptr;
  if (n > 0) {
    const std::size_t count = static_cast<std::size_t>(n);
    if (count <= SIZE_MAX / sizeof(int)) {
      numbers = static_cast<int*>(std::malloc(count * sizeof(int)));
    }
    if (numbers == nullptr) {
      std::printf("Not enough memory for %d numbers.\n", n);
      return output_status();
    }
  }

  fill_random(numbers, n);
  std::printf("The %d numbers are:\n", n);
  print_numbers(numbers, n);
  sort_descending(numbers, n);
  std::printf("The sorted numbers numbers are:\n");
  print_numbers(numbers, n);
  std::free(numbers);
  return output_status();
}
