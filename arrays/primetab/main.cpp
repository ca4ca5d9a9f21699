// primetab: the primes from 2 to 99, found by trial division by the primes
// found before them, printed ten to a line.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "primetab: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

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
  return output_status();
}
