// The integers typed at the keyboard, their text file and their console
// listing: five values to a line, each in a field of ten characters.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Room for integers in each array.
inline constexpr int max_numbers = 100;
// The longest name line accepted; ".txt" and the terminating zero fill the
// rest of the name buffer.
inline constexpr int max_name = 95;
inline constexpr std::size_t name_size = 100;

// One byte from `in`, without taking the stream's lock for each byte: the
// file read back may be megabytes long.
int next_char(std::FILE* in);

// Prompts for and reads up to `capacity` integers from standard input into
// `num`, until -9999 (not stored) or the end of input. Words that are not
// 32-bit integers are skipped with a message naming each. The white-space
// character after the last word read is taken too. Returns the count stored.
int input_numbers(int* num, int capacity);

enum save_result { save_not_opened = 0, save_written = 1, save_write_failed = 2 };

// Writes `counts` values to the file `fname` (created, or emptied if it
// exists) in the listing layout and closes it. Prints nothing.
save_result save_numbers(const char* fname, const int* num, int counts);

enum load_result {
  load_not_opened = 0,
  load_read = 1,           // read to the end of the file
  load_not_number = 2,     // stopped before a word that is not an integer
  load_out_of_range = 3,   // stopped before digits outside the 32-bit range
  load_too_many = 4,       // stopped after max_numbers values; more text follows
  load_read_failed = 5
};

// Reads the integers of the file `fname` into `num2` (room for max_numbers)
// and their count into `counts2`. When it stops before a word, the word (its
// first bytes when long, ending in "...") is put in `word`. Prints nothing.
load_result load_numbers(const char* fname, int* num2, int* counts2, std::string& word);

// Prints the values on standard output in the layout of the file.
void show_numbers(const int* num, int counts);
