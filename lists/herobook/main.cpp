// herobook: loads the hero roster from "input.dat", shows it, finds the hero
// with the smallest sum of the two skills, sorts the roster by martial skill,
// deletes the heroes whose two skills are equal and saves the rest to
// "output.dat".
#include <cstdio>

#include "roster.hpp"

int main() {
  hero_node* head = load_heroes();
  std::printf("读取的信息为：\n");
  print_heroes(head);

  bool found = false;
  const hero min = find_min_sum(head, found);
  std::printf("轻功和武功和最小的为：\n");
  if (found) print_hero(min);

  sort_heroes(head);
  std::printf("排序的结果为：\n");
  print_heroes(head);

  delete_equal_skills(head);
  std::printf("删除后的结果是：\n");
  print_heroes(head);

  save_heroes(head);  // output.dat is closed and checked before the console
  free_heroes(head);
  return output_status();
}
