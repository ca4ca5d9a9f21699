/* Linked into every program a person compiles in the page, and run before
   its main: standard output is unbuffered, so that a prompt without a line
   break shows before the program waits for a line (this C library does not
   flush standard output before it reads; the worker still sends what is
   written to the page in batches), and the working directory is /work, the
   folder the worker gives the program, as the suite's programs have it.
   Valid as C and as C++. */
#include <stdio.h>
#include <unistd.h>

__attribute__((constructor)) static void own_start(void) {
  setvbuf(stdout, NULL, _IONBF, 0);
  (void)chdir("/work");
}
