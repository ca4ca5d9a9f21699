// primetab: the primes from 2 to 99, found by trial division by the primes
// found before them, printed ten to a line.
#include <cstdio>

int main() {
  int arr[100];
  int prime_count = 0;
  for (int m = 2; m <= 99; ++m) {
    if (m == 2) {
      arr[prime_count] = m;
      std::printf("%-5d", m);
      ++prime_count;
      continue;
    }
    bool divided = false;
    for (int k = 0; k < prime_count; ++k) {
      if (m % arr[k] == 0) {
        divided = true;
        break;
      }
    }
    if (!divided) {
      arr[prime_count] = m;
      std::printf("%-5d", m);
      ++prime_count;
      if (prime_count % 10 == 0) std::printf("\n");
    }
  }
  std::printf("\nare primes\n");
  return 0;
}
