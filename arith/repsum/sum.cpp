#include "sum.hpp"

#include <algorithm>
#include <cstdint>

std::string repeated_digit_sum(int a, int n) {
  if (n < 1) n = 1;
  // Column k (the units being column 0) holds the digit a in every term
  // longer than k, that is in n - k terms; adding the columns from the units
  // up with their carries gives the sum digit by digit.
  std::string digits;
  std::int64_t carry = 0;
  for (int k = 0; k < n || carry != 0; ++k) {
    const std::int64_t column = carry + (k < n ? static_cast<std::int64_t>(a) * (n - k) : 0);
    digits.push_back(static_cast<char>('0' + column % 10));
    carry = column / 10;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  return digits;
}
