#pragma once

#include <cstdio>

// Seeds the pseudo-random generator with the calendar time in whole seconds,
// then sets numbers[0] to numbers[n-1], in index order, to values 0..999.
// A count below 1 sets nothing.
void fill_random(int numbers[], int n);

// Prints numbers[0] to numbers[n-1] in fields of five, ten to a line, then
// one more line break (so an empty list prints as a lone line break).
void print_numbers(const int numbers[], int n, std::FILE* out = stdout);

// Sorts numbers[0] to numbers[n-1] into descending order: a selection sort
// with at most one exchange per pass.
void sort_descending(int numbers[], int n);
