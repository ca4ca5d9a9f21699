/* system() in the page: there is no command shell, so a command such as
   system("pause") or system("cls") does nothing, and says so as C does when
   no shell is there: -1. The compiler's worker tells the person in a note at
   the call. Valid as C and as C++. */
#include <stdlib.h>

#ifdef __cplusplus
extern "C"
#endif
int system(const char *command) {
  (void)command;
  return -1;
}
