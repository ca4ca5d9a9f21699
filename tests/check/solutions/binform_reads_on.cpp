// A learner's solution of binform that does what the exercise asks: the
// binary digits found by recursion, most significant first, and a number of
// 1 or less printed as it stands. Where the exercise leaves the choice open
// it chooses simply: the read is not tested, so input that is not a number
// leaves n at 0 (or at the digits read before the first other character)
// and the program goes on with what it has.
#include <cstdio>

int to_binary(int arr[], int m) {
  if (m <= 1) {
    arr[0] = m;
    return 1;
  }
  int d = m % 2;
  int k = to_binary(arr, m / 2);
  arr[k] = d;
  return k + 1;
}

int main() {
  int n = 0, arr[1000], digit_count, i;
  printf("Please input a number:\n");
  scanf("%d", &n);
  digit_count = to_binary(arr, n);
  for (i = 0; i < digit_count; i++) printf("%-2d", arr[i]);
  printf("\n");
  return 0;
}
