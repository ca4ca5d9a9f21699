/* divscan as a learner writes it: right, in the old textbook style */
#include <stdio.h>

void main()
{
    int m, n, t, i;
    printf("please input two numbers\n");
    scanf("%d%d", &m, &n);
    if (m > n)
        t = n;
    else
        t = m;
    for (i = t; i > 0; i--)
        if (m % i == 0 && n % i == 0)
            break;
    printf("这两个数的最小公倍数为%d\n", m * n / i);
    printf("这两个数的最大公约数为%d\n", i);
    /* getch(); */
}
