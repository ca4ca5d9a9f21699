// A learner's solution of nodechain that does what the exercise asks and,
// where the input is not what it asks for, checks nothing: the chain ends
// at the first word that is not a number, or at the end of the input, as if
// -9999 had come, without a message; the later reads are not tested.
#include <cstdio>
#include <cstdlib>

struct score_node {
  int data;
  score_node* next;
};

score_node* create_chain() {
  score_node* head = (score_node*)malloc(sizeof(score_node));
  score_node* tail = head;
  int tmp;
  while (scanf("%d", &tmp) == 1 && tmp != -9999) {
    score_node* p = (score_node*)malloc(sizeof(score_node));
    tail->next = p;
    p->data = tmp;
    tail = p;
  }
  tail->next = NULL;
  return head;
}

void show_chain(score_node* head, int flag) {
  if (flag == 0) {
    printf("没有找到这个名字。\n");
    return;
  }
  int count = 0;
  for (score_node* p = head->next; p != NULL; p = p->next) {
    printf("%-5d", p->data);
    count++;
    if (count % 10 == 0) printf("\n");
  }
  if (count % 10 != 0) printf("\n");
}

score_node* find_before(score_node* head, int score) {
  score_node* p = head;
  score_node* q = head->next;
  while (q != NULL) {
    if (q->data == score) return p;
    p = q;
    q = q->next;
  }
  return NULL;
}

score_node* delete_score(score_node* head, int score, int* flag) {
  score_node* p = find_before(head, score);
  if (p == NULL) {
    *flag = 0;
    return head;
  }
  score_node* q = p->next;
  p->next = q->next;
  free(q);
  *flag = 1;
  return head;
}

score_node* insert_before(score_node* head, int score, int new_score, int* flag) {
  score_node* p = find_before(head, score);
  if (p == NULL) {
    *flag = 0;
    return head;
  }
  score_node* s = (score_node*)malloc(sizeof(score_node));
  s->next = p->next;
  p->next = s;
  s->data = new_score;
  *flag = 1;
  return head;
}

score_node* free_chain(score_node* head) {
  while (head != NULL) {
    score_node* next = head->next;
    free(head);
    head = next;
  }
  return NULL;
}

int main() {
  int flag = 1;
  int score = 0;
  int new_score = 0;
  printf("生成链表：\n");
  score_node* head = create_chain();
  printf("显示链表：\n");
  show_chain(head, flag);
  printf("请输入你要删除的分数：\n");
  scanf("%d", &score);
  head = delete_score(head, score, &flag);
  show_chain(head, flag);
  printf("请输入你要插入在哪一个分数的前面和要插入的分数：\n");
  scanf("%d%d", &score, &new_score);
  head = insert_before(head, score, new_score, &flag);
  show_chain(head, flag);
  head = free_chain(head);
  return 0;
}
