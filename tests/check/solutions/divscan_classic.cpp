// A learner's solution of divscan that does what the exercise asks with
// 32-bit int arithmetic: the product m * n is formed before the division,
// so it wraps where the classic version does (built with -fwrapv, which
// makes the wrap defined). Where the exercise leaves the choice open it
// chooses simply: numbers that are not both positive get one short
// message, and a read that converts nothing leaves a 0 behind.
#include <cstdio>

int main() {
  int m = 0, n = 0, i, maxys = 1, lcm;
  printf("please input two numbers\n");
  scanf("%d%d", &m, &n);
  if (m > n) {
    i = m;
    m = n;
    n = i;
  }
  if (m <= 0) {
    printf("please input two positive numbers\n");
    return 0;
  }
  // The counter stops at m, also when m is 2147483647.
  for (i = 1; i <= m; i++) {
    if (m % i == 0 && n % i == 0) maxys = i;
    if (i == m) break;
  }
  lcm = m * n / maxys;
  printf("这两个数的最小公倍数为%d\n这两个数的最大公约数为%d\n", lcm, maxys);
  return 0;
}
