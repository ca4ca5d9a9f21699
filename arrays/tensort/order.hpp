#pragma once

#include <cstdio>

// Sorts arr[0] to arr[n-1] into ascending order by selection: each pass
// takes the first of the smallest values left and exchanges it into place.
void sort_ascending(unsigned arr[], int n);

// Prints arr[0] to arr[n-1] on one line in fields of five, then a line break.
void print_numbers(const unsigned arr[], int n, std::FILE* out = stdout);
