// A learner's solution of numkeep that does what the exercise asks and
// checks nothing: scanf's results are never tested, the values and the
// name go into fixed arrays, and the file is read back up to its end.
#include <cstdio>
#include <cstring>

int input_numbers(int num[], int n) {
  int counts = 0;
  int temp = 0;
  printf("请输入%d个整数，输入-9999即停止.\n", n);
  while (counts < n) {
    scanf("%d", &temp);
    if (temp == -9999) break;
    num[counts] = temp;
    counts++;
  }
  return counts;
}

void lay_out(FILE* fp, const int num[], int counts) {
  for (int i = 0; i < counts; i++) {
    fprintf(fp, "%10d", num[i]);
    if ((i + 1) % 5 == 0) fprintf(fp, "\n");
  }
  if (counts % 5 != 0) fprintf(fp, "\n");
}

int save_numbers(const char* fname, const int num[], int counts) {
  FILE* fp = fopen(fname, "w");
  if (fp == NULL) return 0;
  lay_out(fp, num, counts);
  fclose(fp);
  return 1;
}

int load_numbers(const char* fname, int num2[], int* counts2) {
  FILE* fp = fopen(fname, "r");
  if (fp == NULL) return 0;
  int n = 0;
  while (!feof(fp) && n < 100) {
    if (fscanf(fp, "%d", &num2[n]) == 1) n++;
  }
  *counts2 = n;
  fclose(fp);
  return 1;
}

void show_numbers(const int num[], int counts) { lay_out(stdout, num, counts); }

int main() {
  int num[100];
  int num2[100];
  int counts2 = 0;
  char fname[100] = "";
  int counts = input_numbers(num, 100);
  printf("请输入需要保存的文本文件名:\n");
  getchar();
  fgets(fname, 96, stdin);
  fname[strcspn(fname, "\n")] = '\0';
  strcat(fname, ".txt");
  if (!save_numbers(fname, num, counts)) {
    printf("%s文件写打开失败！", fname);
    return 0;
  }
  if (!load_numbers(fname, num2, &counts2)) {
    printf("%s文件读打开失败！", fname);
    return 0;
  }
  show_numbers(num2, counts2);
  return 0;
}
