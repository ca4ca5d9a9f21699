// chartab: the printable ASCII characters in fields of ten, five to a row;
// a line break comes before every fifth character, none after the last.
#include <cstdio>

int main() {
  for (int i = 0; i <= 94; ++i) {
    if ((i + 1) % 5 == 0) std::printf("\n");
    std::printf("%10c", i + 32);
  }
  return 0;
}
