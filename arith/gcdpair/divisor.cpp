/*
 * Trial division finds the divisor that min_multiple then divides out of the product.
 */
#include "divisor.hpp"

int max_divisor(int first, int second) {
  int candidate = first < second ? first : second;
  while (first % candidate != 0 || second % candidate != 0) --candidate;
  return candidate;
}

std::int64_t min_multiple(int first, int second, int divisor) {
  // Widened before multiplying, since the product can overflow int.
  return static_cast<std::int64_t>(first) * second / divisor;
}
