/* A small conio.h for the page, for programs written for Windows consoles:
   getch() and getche() read the next character of standard input, as
   getchar() does. The page's terminal gives the program a whole line once
   Enter is pressed, so a key is read only after Enter, and getch() shows
   what is typed as getche() does. */
#ifndef OWN_CONIO_H
#define OWN_CONIO_H
#include <stdio.h>

static inline int getch(void) { return getchar(); }
static inline int getche(void) { return getchar(); }
static inline int _getch(void) { return getchar(); }
static inline int _getche(void) { return getchar(); }

#endif
