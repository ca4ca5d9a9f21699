// A small program for the test of the frame table (frame_table_test.mjs):
// a variable of each kind the table describes. take_stack, given by the
// test, keeps the stack it is called from.
#include <cstdio>
#include <string>

extern "C" void take_stack();

struct hero {
  char name[20];
  int wins;
  hero *next;
};

enum class shade { red, green = 5, blue };

int depth(int n) {
  if (n <= 0) {
    take_stack();
    return 0;
  }
  return 1 + depth(n - 1);
}

int main() {
  double ratio = 2.5;
  bool ok = true;
  char word[16] = "hello";
  int cells[32] = {};
  shade colour = shade::green;
  hero first{"ann", 3, nullptr};
  hero *head = &first;
  std::string text = "abc";
  {
    int inner = depth(3);
    cells[0] = inner;
  }
  auto twice = [&](int x) {
    take_stack();
    return x * 2 + cells[0];
  };
  std::printf("%g %d %s %d %d %s %s %d\n", ratio, ok, word, cells[0], static_cast<int>(colour), head->name,
              text.c_str(), twice(4));
  return 0;
}
