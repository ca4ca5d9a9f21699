/* nodechain as a learner writes it: right */
#include <stdio.h>
#include <stdlib.h>

struct node {
    int score;
    struct node *next;
};

/* Appends through tail, so the chain keeps the order of input. Input that is not a number ends the
   loop just as -9999 does. */
struct node *create(void)
{
    struct node *head = NULL, *tail = NULL, *p;
    int x;

    printf("生成链表：\n");
    while (scanf("%d", &x) == 1 && x != -9999) {
        p = (struct node *)malloc(sizeof(struct node));
        p->score = x;
        p->next = NULL;
        if (head == NULL)
            head = p;
        else
            tail->next = p;
        tail = p;
    }
    return head;
}

void print(struct node *head)
{
    struct node *p = head;
    int n = 0;

    while (p != NULL) {
        printf("%-5d", p->score);
        n++;
        if (n % 10 == 0)
            printf("\n");
        p = p->next;
    }
    if (n % 10 != 0)
        printf("\n");
}

/* returns 1 when the score was found */
int delete(struct node **head, int x)
{
    /* q trails one node behind p. It is still NULL when the first node matches, and then *head
       itself must change, hence the pointer to a pointer. With 70 80 90 and x = 80, q stops on 70
       and is linked to 90. */
    struct node *p = *head, *q = NULL;

    while (p != NULL && p->score != x) {
        q = p;
        p = p->next;
    }
    if (p == NULL)
        return 0;
    if (q == NULL)
        *head = p->next;
    else
        q->next = p->next;
    free(p);
    return 1;
}

int insert(struct node **head, int before, int x)
{
    /* The same walk as in delete; the new node goes between q and p, or becomes the head when p is
       the first node. */
    struct node *p = *head, *q = NULL, *s;

    while (p != NULL && p->score != before) {
        q = p;
        p = p->next;
    }
    if (p == NULL)
        return 0;
    s = (struct node *)malloc(sizeof(struct node));
    s->score = x;
    s->next = p;
    if (q == NULL)
        *head = s;
    else
        q->next = s;
    return 1;
}

int main(void)
{
    struct node *head, *p;
    int x, before;

    head = create();
    printf("显示链表：\n");
    print(head);

    printf("请输入你要删除的分数：\n");
    scanf("%d", &x);
    if (delete(&head, x))
        print(head);
    else
        printf("没有找到这个名字。\n");

    printf("请输入你要插入在哪一个分数的前面和要插入的分数：\n");
    scanf("%d %d", &before, &x);
    if (insert(&head, before, x))
        print(head);
    else
        printf("没有找到这个名字。\n");

    while (head != NULL) {
        p = head;
        /* Steps on before the free, because the node's next pointer cannot be read afterwards. */
        head = head->next;
        free(p);
    }
    return 0;
}
