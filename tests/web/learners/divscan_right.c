/* divscan as a learner writes it: right */
#include <stdio.h>

int main(void)
{
    int a, b, small, i, gcd, lcm;

    printf("please input two numbers\n");
    scanf("%d %d", &a, &b);

    small = a < b ? a : b;
    gcd = 1;
    /* Counts down, so the first common divisor met is the greatest: 12 and 18 start at 12 and stop
       at 6. */
    for (i = small; i >= 1; i--) {
        if (a % i == 0 && b % i == 0) {
            gcd = i;
            break;
        }
    }
    lcm = a / gcd * b;

    printf("这两个数的最小公倍数为%d\n", lcm);
    printf("这两个数的最大公约数为%d\n", gcd);
    return 0;
}
