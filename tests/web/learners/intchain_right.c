/* intchain as a learner writes it: right */
#include <stdio.h>
#include <stdlib.h>

struct node {
    int data;
    struct node *next;
};

/* read integers until -9999 (or the end of input) and make a chain */
struct node *create(void)
{
    struct node *head = NULL, *tail = NULL, *p;
    int x;

    printf("Please input some integers and input -9999 to stop:\n");
    while (scanf("%d", &x) == 1 && x != -9999) {
        p = (struct node *)malloc(sizeof(struct node));
        if (p == NULL) {
            printf("Out of memory!\n");
            exit(1);
        }
        p->data = x;
        p->next = NULL;
        if (head == NULL)
            head = p;
        else
            tail->next = p;
        tail = p;
    }
    return head;
}

/* print the chain, ten numbers on each line */
void print(struct node *head)
{
    struct node *p = head;
    int count = 0;

    while (p != NULL) {
        printf("%-5d", p->data);
        count++;
        if (count % 10 == 0)
            printf("\n");
        p = p->next;
    }
    if (count % 10 != 0)
        printf("\n");
}

/* take out every node whose value is even */
struct node *delete_even(struct node *head)
{
    struct node *p, *q;

    /* even numbers at the front */
    while (head != NULL && head->data % 2 == 0) {
        p = head;
        head = head->next;
        free(p);
    }
    if (head == NULL)
        return NULL;

    q = head;  /* q is odd, look at the one after it */
    while (q->next != NULL) {
        p = q->next;
        if (p->data % 2 == 0) {
            q->next = p->next;
            free(p);
        } else {
            q = p;
        }
    }
    return head;
}

void free_chain(struct node *head)
{
    struct node *p;

    while (head != NULL) {
        p = head;
        head = head->next;
        free(p);
    }
}

int main(void)
{
    struct node *head;

    head = create();
    printf("The nodechain is:\n");
    print(head);
    head = delete_even(head);
    printf("The new nodechain is:\n");
    print(head);
    free_chain(head);
    return 0;
}
