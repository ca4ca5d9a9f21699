// A learner's solution of strcut that does what the exercise asks and checks
// nothing it reads: the word is read with a bounded "%s" into its 1001
// bytes, k and n with "%d" into variables that start at 0. A k below 1,
// which names no character, deletes nothing.
#include <cstdio>
#include <cstring>

void delete_chars(char str[], int k, int n) {
  int len = strlen(str);
  int i;
  if (k < 1) return;
  if (n > len - k) {  // k + n > len, without the sum's overflow
    if (k <= len) str[k - 1] = '\0';
    return;
  }
  if (n <= 0) return;
  for (i = k - 1 + n; i <= len; i++) str[i - n] = str[i];
}

int main() {
  char str[1001] = "";
  int k = 0, n = 0;
  printf("Please input a string:\n");
  scanf("%1000s", str);
  printf("Which character do you want to begin to delete:\n");
  scanf("%d", &k);
  printf("How many characters do you want to delete:\n");
  scanf("%d", &n);
  delete_chars(str, k, n);
  printf("The new string is:\n%s\n", str);
  return 0;
}
