// triangle: the first eight rows of the triangle of binomial coefficients,
// on alternate cells of an 8 by 15 grid centred on the middle column.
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
  std::fprintf(stderr, "triangle: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int arr[8][15] = {};

  for (int i = 0; i < 8; ++i) {
    arr[i][7 - i] = 1;
    arr[i][7 + i] = 1;
  }
  // Each inner number is the sum of the two above it; the cells between
  // numbers come out 0 because both cells above them are 0.
  for (int i = 2; i < 8; ++i) {
    for (int j = 9 - i; j <= i + 6; ++j) arr[i][j] = arr[i - 1][j - 1] + arr[i - 1][j + 1];
  }

  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 15; ++j) {
      if (arr[i][j] == 0) {
        std::printf("   ");
      } else {
        std::printf("%-3d", arr[i][j]);
      }
    }
    std::printf("\n");
  }
  return output_status();
}
