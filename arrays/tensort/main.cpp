// tensort: ten pseudo-random numbers 0..9999, sorted smallest first and
// printed on one line.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "order.hpp"

int main() {
  unsigned arr[10];
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int i = 0; i < 10; ++i) arr[i] = static_cast<unsigned>(std::rand() % 10000);
  sort_ascending(arr, 10);
  std::printf("orderify the ten numbers by ascending order:\n");
  print_numbers(arr, 10);
  return 0;
}
