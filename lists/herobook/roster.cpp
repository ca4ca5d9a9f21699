// The operations on the hero chain: printing, the search for the smallest
// skill sum, sorting, deletion and releasing.
#include "roster.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

hero_node* new_hero_node(hero_node* chain) {
  hero_node* node = new (std::nothrow) hero_node{};
  if (node == nullptr) {
    std::printf("内存不足，程序结束。\n");
    free_heroes(chain);
    std::exit(output_status());
  }
  node->next = nullptr;
  return node;
}

void print_hero(hero h) {
  char ch[10];
  if (h.sex == 0) {
    std::strcpy(ch, "男");
  } else {
    std::strcpy(ch, "女");
  }
  // The precision keeps the name within its field when it holds no
  // terminator; a terminated name is at most 19 bytes and prints whole.
  std::printf("%-10.*s%5s%4d%4d\n", static_cast<int>(sizeof h.name), h.name, ch,
              static_cast<int>(h.qinggong), static_cast<int>(h.wugong));
}

void print_heroes(const hero_node* head) {
  for (const hero_node* p = head->next; p != nullptr; p = p->next) print_hero(p->data);
}

hero find_min_sum(const hero_node* head, bool& found) {
  // The sum is taken in 64 bits: two large skill values must not wrap round
  // to a small or negative sum.
  std::int64_t minimum = 201;
  hero min_data{};
  found = false;
  for (const hero_node* p = head->next; p != nullptr; p = p->next) {
    const std::int64_t sum =
        static_cast<std::int64_t>(p->data.qinggong) + static_cast<std::int64_t>(p->data.wugong);
    if (sum < minimum) {
      minimum = sum;
      min_data = p->data;
      found = true;
    }
  }
  return min_data;
}

void sort_heroes(hero_node* head) {
  hero_node* end = nullptr;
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
  while (p->next != nullptr) {
    hero_node* q = p->next;
    if (q->data.qinggong == q->data.wugong) {
      p->next = q->next;
      delete q;
    } else {
      p = q;
    }
  }
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "herobook: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

void free_heroes(hero_node* head) {
  hero_node* p = head;
  while (p != nullptr) {
    hero_node* following = p->next;
    delete p;
    p = following;
  }
}
