// distinct: removes the repeated values of a fixed array of twelve numbers,
// sorts what is left and prints it.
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
  std::fprintf(stderr, "distinct: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int x[12] = {35, 46, 57, 13, 24, 35, 99, 68, 13, 79, 88, 46};
  int distinct_count = 12;

  // Every value is above 0, so 0 marks a removed copy. Of equal values all
  // copies but the last are marked.
  for (int i = 0; i < 11; ++i) {
    for (int j = i + 1; j < 12; ++j) {
      if (x[j] == x[i]) {
        --distinct_count;
        x[i] = 0;
        break;
      }
    }
  }

  // Bubble sort, every pass run; the marks end up before the kept values.
  for (int p = 0; p < 12; ++p) {
    for (int j = 0; j < 11 - p; ++j) {
      if (x[j] > x[j + 1]) {
        const int held = x[j];
        x[j] = x[j + 1];
        x[j + 1] = held;
      }
    }
  }

  std::printf("This is the new array:\n");
  for (int i = 12 - distinct_count; i < 12; ++i) std::printf("%-3d", x[i]);
  return output_status();
}
