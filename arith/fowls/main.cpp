// fowls: every way to buy 100 birds for 100 coins when a cock costs 5, a hen
// 3, and one coin buys 3 chicks.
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
  std::fprintf(stderr, "fowls: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int choice = 1;
  for (int cock = 100 / 5; cock >= 0; --cock) {
    for (int hen = 0; hen <= 100 / 3; ++hen) {
      const int coins = 100 - (5 * cock + 3 * hen);
      const int chicken = 3 * coins;
      if (cock + hen + chicken == 100) {
        std::printf("choice %d:\n", choice);
        std::printf("cock:%10d\nhen:%11d\nchicken:%7d\n\n", cock, hen, chicken);
        ++choice;
      }
    }
  }
  return output_status();
}
