/* Functions that textbook programs call and this C library has not, as a
   console's C library has them. Linked into every program a person
   compiles in the page; the compiler's worker tells the person in a note at
   each call. Valid as C and as C++. */
#include <stdio.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif

/* There is no command shell: a command such as system("pause") or
   system("cls") does nothing, and says so as C does when no shell is
   there: -1. */
int system(const char *command) {
  (void)command;
  return -1;
}

/* A line of standard input into S, without its line break; NULL at the
   end of input, as C libraries before C11 have it (C11 took it out, since
   nothing stops a line longer than S; the compiler warns of its call, as
   gcc does). */
char *gets(char *s) {
  char *end = s;
  int c;
  while ((c = getchar()) != EOF && c != '\n') *end++ = (char)c;
  if (c == EOF && end == s) return NULL;
  *end = '\0';
  return s;
}

#ifdef __cplusplus
}
#endif
