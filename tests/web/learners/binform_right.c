/* binform as a learner writes it: right */
#include <stdio.h>

void binary(int n)
{
    if (n <= 1) {
        printf("%d ", n);
        return;
    }
    binary(n / 2);
    printf("%d ", n % 2);
}

int main(void)
{
    int n;

    printf("Please input a number:\n");
    scanf("%d", &n);
    binary(n);
    printf("\n");
    return 0;
}
