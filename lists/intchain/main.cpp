// intchain: reads integers up to -9999 into a chain, shows it, removes the
// even values and shows what is left.
#include <cstdio>

#include "chain.hpp"

int main() {
  std::printf("Please input some integers and input -9999 to stop:\n");
  int_node* head = create_chain();
  std::printf("The nodechain is:\n");
  show_chain(head);
  head = remove_even(head);
  std::printf("The new nodechain is:\n");
  show_chain(head);
  head = free_chain(head);
  return output_status();
}
