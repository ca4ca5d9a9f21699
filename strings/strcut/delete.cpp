#include "delete.hpp"

#include <cstdint>
#include <cstring>

void delete_chars(char* str, int k, int n) {
  if (k < 1) return;
  const std::size_t len = std::strlen(str);
  const auto start = static_cast<std::size_t>(k - 1);
  if (start >= len) return;
  if (static_cast<std::int64_t>(k) + n > static_cast<std::int64_t>(len)) {
    str[start] = '\0';
    return;
  }
  if (n <= 0) return;
  // The tail from position k + n, its terminator included, moves n places
  // towards the front.
  const auto count = static_cast<std::size_t>(n);
  std::memmove(str + start, str + start + count, len - start - count + 1);
}
