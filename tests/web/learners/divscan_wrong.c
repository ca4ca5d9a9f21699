/* divscan as a learner writes it: wrong (the scan stops one before the smaller number) */
#include <stdio.h>

int main(void)
{
    int a, b, small, i, gcd = 1;

    printf("please input two numbers\n");
    scanf("%d %d", &a, &b);

    small = a < b ? a : b;
    for (i = 1; i < small; i++) {
        if (a % i == 0 && b % i == 0)
            gcd = i;
    }

    printf("这两个数的最小公倍数为%d\n", a / gcd * b);
    printf("这两个数的最大公约数为%d\n", gcd);
    return 0;
}
