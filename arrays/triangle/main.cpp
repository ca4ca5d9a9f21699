// triangle: the first eight rows of the triangle of binomial coefficients,
// on alternate cells of an 8 by 15 grid centred on the middle column.
#include <cstdio>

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
  return 0;
}
