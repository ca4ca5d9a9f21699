// fowls: every way to buy 100 birds for 100 coins when a cock costs 5, a hen
// 3, and one coin buys 3 chicks.
#include <cstdio>

int main() {
  int choice = 1;
  for (int cock = 100 / 5; cock >= 0; --cock) {
    for (int hen = 0; hen <= 100 / 3; ++hen) {
      const int coins = 100 - (5 * cock + 3 * hen);
      const int chicken = 3 * coins;
      if (cock + hen + chicken == 100) {
        std::printf("choice %d:\n", choice);
        std::printf("cock:%10d\nhen:%11d\nchicken:%7d\n\n", cock, hen, chicken);
        ++choice;
      }
    }
  }
  return 0;
}
