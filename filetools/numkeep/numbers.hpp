// The integers typed at the keyboard, their text file and their console
// listing: five values to a line, each in a field of ten characters.
#pragma once

#include <cstddef>
#include <cstdio>

// Room for integers in each array.
inline constexpr int max_numbers = 100;
// The longest name line accepted; ".txt" and the terminating zero fill the
// rest of the name buffer.
inline constexpr int max_name = 95;
inline constexpr std::size_t name_size = 100;
// Room for showing a word that was not an integer; longer words are shown
// shortened, ending in "...".
inline constexpr std::size_t word_size = 40;

enum read_result { read_number, read_not_number, read_end };

// Skips white space, then reads one integer: an optional sign and decimal
// digits, within the 32-bit range. With `whole_word` the integer must make
// up the whole blank-separated word (keyboard input); without it the
// integer ends at the first character that is not a digit, which is left
// unread, so that "5-3" reads as 5 and then -3 (the file). What is not an
// integer is read up to the next white space and reported as
// read_not_number (in a file, only its first word_size characters are
// read). The white space after the word is left unread. The text
// read, or its start when it is long, is copied into `word` (word_size
// bytes).
read_result read_int(std::FILE* in, int* value, char* word, bool whole_word);

// Prompts for and reads up to `capacity` integers from standard input into
// `num`, until -9999 (not stored) or the end of input. Words that are not
// 32-bit integers are skipped with a message. Returns the count stored.
int input_numbers(int* num, int capacity);

enum save_result { save_not_opened = 0, save_written = 1, save_write_failed = 2 };

// Writes `counts` values to the file `fname` (created, or emptied if it
// exists) in the listing layout and closes it. Prints nothing.
save_result save_numbers(const char* fname, const int* num, int counts);

enum load_result {
  load_not_opened = 0,
  load_read = 1,       // read to the end of the file
  load_bad_word = 2,   // stopped before a word that is not a 32-bit integer
  load_too_many = 3,   // stopped after max_numbers values; more text follows
  load_read_failed = 4
};

// Reads the integers of the file `fname` into `num2` (room for max_numbers)
// and their count into `counts2`. On load_bad_word the word is copied into
// `word` (word_size bytes). Prints nothing.
load_result load_numbers(const char* fname, int* num2, int* counts2, char* word);

// Prints the values on standard output in the layout of the file.
void show_numbers(const int* num, int counts);
