// A learner's solution of herobook, written from the exercise alone: the
// heroes of input.dat are read into a chain after a head node, shown, the
// first hero with the least qinggong + wugong below 201 is shown, the chain
// is bubble-sorted by wugong (largest first) and the heroes whose two skills
// are equal are deleted; the rest go to output.dat. Where the exercise leaves
// the choice open it does the simplest thing: nothing is shown under the
// minimum heading when no hero sums below 201, a name with no terminator is
// cut at the end of its 20 bytes, a read error ends the reading without a
// message, and the results of writing output.dat are not looked at. The skill
// sum is a 32-bit sum that wraps, as the exercise has it (formed unsigned, so
// that the wrap is defined). Both files are in the directory it runs in.
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct hero {
  char name[20];
  int sex;
  int qinggong;
  int wugong;
};

struct hero_node {
  hero data;
  hero_node* next;
};

hero_node* load_heroes() {
  FILE* fp = fopen("input.dat", "rb");
  if (fp == NULL) {
    printf("无法打开此文件。\n");
    exit(0);
  }
  hero_node* head = (hero_node*)malloc(sizeof(hero_node));
  hero_node* tail = head;
  hero tmp;
  while (!feof(fp)) {
    if (fread(&tmp, sizeof(hero), 1, fp) == 1) {
      hero_node* p = (hero_node*)malloc(sizeof(hero_node));
      memcpy(&p->data, &tmp, sizeof(hero));
      tail->next = p;
      tail = p;
    } else if (ferror(fp)) {
      break;
    }
  }
  tail->next = NULL;
  fclose(fp);
  return head;
}

void save_heroes(hero_node* head) {
  FILE* fp = fopen("output.dat", "wb");
  if (fp == NULL) {
    printf("无法打开此文件。\n");
    exit(0);
  }
  for (hero_node* p = head->next; p != NULL; p = p->next) {
    fwrite(&p->data, sizeof(hero), 1, fp);
  }
  fclose(fp);
}

void print_hero(hero h) {
  char ch[10];
  if (h.sex == 0) {
    strcpy(ch, "男");
  } else {
    strcpy(ch, "女");
  }
  char name[21];
  memcpy(name, h.name, 20);
  name[20] = '\0';
  printf("%-10s%5s%4d%4d\n", name, ch, h.qinggong, h.wugong);
}

void print_heroes(hero_node* head) {
  for (hero_node* p = head->next; p != NULL; p = p->next) {
    print_hero(p->data);
  }
}

hero find_min_sum(hero_node* head, int* found) {
  int min = 201;
  hero min_data;
  memset(&min_data, 0, sizeof(hero));
  *found = 0;
  for (hero_node* p = head->next; p != NULL; p = p->next) {
    int sum = (int)((unsigned)p->data.qinggong + (unsigned)p->data.wugong);
    if (sum < min) {
      min = sum;
      min_data = p->data;
      *found = 1;
    }
  }
  return min_data;
}

void sort_heroes(hero_node* head) {
  hero_node* end = NULL;
  while (head->next != end) {
    hero_node* p = head;
    hero_node* q = head->next;
    while (q->next != end) {
      hero_node* r = q->next;
      if (q->data.wugong < r->data.wugong) {
        p->next = r;
        q->next = r->next;
        r->next = q;
      }
      p = p->next;
      q = p->next;
    }
    end = q;
  }
}

void delete_equal_skills(hero_node* head) {
  hero_node* p = head;
  while (p->next != NULL) {
    hero_node* q = p->next;
    if (q->data.qinggong == q->data.wugong) {
      p->next = q->next;
      free(q);
    } else {
      p = q;
    }
  }
}

void free_heroes(hero_node* head) {
  hero_node* p = head;
  while (p != NULL) {
    hero_node* next = p->next;
    free(p);
    p = next;
  }
}

int main() {
  hero_node* head = load_heroes();
  printf("读取的信息为：\n");
  print_heroes(head);
  int found;
  hero min = find_min_sum(head, &found);
  printf("轻功和武功和最小的为：\n");
  if (found) {
    print_hero(min);
  }
  sort_heroes(head);
  printf("排序的结果为：\n");
  print_heroes(head);
  delete_equal_skills(head);
  printf("删除后的结果是：\n");
  print_heroes(head);
  save_heroes(head);
  free_heroes(head);
  return 0;
}
