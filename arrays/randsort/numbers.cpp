/*
 * Fills, prints and sorts an array the caller owns; n below 1 touches no element.
 */
#include "numbers.hpp"

#include <cstdlib>
#include <ctime>

void fill_random(int numbers[], int n) {
  // Calls within the same second repeat the same values.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int i = 0; i < n; ++i) numbers[i] = std::rand() % 1000;
}

void print_numbers(const int numbers[], int n, std::FILE* out) {
  for (int i = 0; i < n; ++i) {
    std::fprintf(out, "%-5d", numbers[i]);
    if ((i + 1) % 10 == 0) std::fputs("\n", out);
  }
  // With n = 10 the loop has already broken the line, so this leaves a blank one.
  std::fputs("\n", out);
}

void sort_descending(int numbers[], int n) {
  for (int i = 0; i + 1 < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j) {
      // Strict, so equal values cause no exchange.
      if (numbers[best] < numbers[j]) best = j;
    }
    if (best != i) {
      const int held = numbers[i];
      numbers[i] = numbers[best];
      numbers[best] = held;
    }
  }
}
