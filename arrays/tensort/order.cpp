/*
 * Sorts an array of unsigned numbers in place and prints one as text.
 */
#include "order.hpp"

void sort_ascending(unsigned arr[], int n) {
  for (int i = 0; i + 1 < n; ++i) {
    int smallest = i;
    for (int j = i + 1; j < n; ++j) {
      if (arr[j] < arr[smallest]) smallest = j;
    }
    const unsigned held = arr[i];
    arr[i] = arr[smallest];
    arr[smallest] = held;
  }
}

void print_numbers(const unsigned arr[], int n, std::FILE* out) {
  // A value above 9999 leaves no blank before the next.
  for (int i = 0; i < n; ++i) std::fprintf(out, "%-5u", arr[i]);
  std::fputs("\n", out);
}
