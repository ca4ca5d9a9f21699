// randsort: as many pseudo-random numbers 0..999 as the user asks for,
// printed ten to a line, then sorted largest first and printed again.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main() {
  int n = 0;
  std::printf("Please input how many numbers do you want to sort:\n");
  const read_result got = read_int(n);
  if (got == read_result::end) {
    std::printf("Input ended before a count was read.\n");
    return 0;
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: the count must be a whole number from -2147483648 to 2147483647.\n");
    return 0;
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
      return 0;
    }
  }

  fill_random(numbers, n);
  std::printf("The %d numbers are:\n", n);
  print_numbers(numbers, n);
  sort_descending(numbers, n);
  std::printf("The sorted numbers numbers are:\n");
  print_numbers(numbers, n);
  std::free(numbers);
  return 0;
}
