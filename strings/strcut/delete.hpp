#pragma once

// Deletes n characters of the zero-terminated string str, starting with its
// k-th character (1 is the first), in place. A run that would reach past the
// last character cuts the string before position k; a k past the last
// character, or an n of 0 or less, leaves it unchanged. The test is made on
// the true sum k + n, so a very large n removes everything from k on. A k
// below 1 names no character and leaves the string unchanged.
void delete_chars(char* str, int k, int n);
