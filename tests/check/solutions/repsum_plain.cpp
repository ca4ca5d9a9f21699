// A learner's solution of repsum that does what the exercise asks with
// 32-bit int arithmetic: the terms and the sum wrap around past 2147483647
// as the classic version's do (built with -fwrapv, which makes the wrap
// defined). The further terms are counted from 1 while the counter is less
// than n, so that no step runs for any count below 2 and n - 1 is never
// formed. Where the exercise leaves the choice open it chooses simply: a
// and n are 0 before each read, so a read that converts nothing gives the
// digit 0 and ends the program.
#include <cstdio>

int main() {
  int a, n, i, term, Sn = 0, again = 0;
  do {
    printf("please input a number a and a number n\n");
    a = 0;
    n = 0;
    scanf("%d%d", &a, &n);
    if (a < 0 || a > 9) {
      printf("\n\nplease input a number between 0 and 9\n");
      again = 1;
    } else {
      term = a;
      Sn = term;
      for (i = 1; i < n; i++) {
        term = term * 10 + a;
        Sn = Sn + term;
      }
      again = 0;
    }
  } while (again);
  printf("Sn = %d", Sn);
  return 0;
}
