// tensort: ten pseudo-random numbers 0..9999, sorted smallest first and
// printed on one line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "order.hpp"

namespace {

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "tensort: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  unsigned arr[10];
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int i = 0; i < 10; ++i) arr[i] = static_cast<unsigned>(std::rand() % 10000);
  sort_ascending(arr, 10);
  std::printf("orderify the ten numbers by ascending order:\n");
  print_numbers(arr, 10);
  return output_status();
}
