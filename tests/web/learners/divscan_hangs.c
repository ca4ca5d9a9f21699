/* divscan as a learner writes it: hangs (the scan never steps down, so it loops for ever unless the smaller number divides the other) */
#include <stdio.h>

int main(void)
{
    int a, b, i, gcd = 1;

    printf("please input two numbers\n");
    scanf("%d %d", &a, &b);

    if (a < b)
        i = a;
    else
        i = b;
    while (i > 0) {
        if (a % i == 0 && b % i == 0) {
            gcd = i;
            break;
        }
    }

    printf("这两个数的最小公倍数为%d\n", a / gcd * b);
    printf("这两个数的最大公约数为%d\n", gcd);
    return 0;
}
