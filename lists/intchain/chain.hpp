// The integer chain: integers in heap nodes behind a head node, from which
// the even values can be removed, and the reading of whole numbers from
// standard input.
#pragma once

#include <cstdint>
#include <string>

struct int_node {
  std::int32_t data;  // unused in the head node
  int_node* next;     // null after the last integer
};

// How reading one integer word ended.
enum class read_result { number, not_number, out_of_range, end_of_input };

// Reads the next whitespace-separated word from standard input as a decimal
// integer within 32 bits into `value`; `word` keeps the word's first 64 bytes
// (and "..." when it is longer) to name it in a message.
read_result read_int(int& value, std::string& word);

// Reads integers up to the end marker -9999 (or the end of input) and
// returns the head node of a new chain that holds them in input order.
// Words that are not 32-bit integers are reported and skipped.
int_node* create_chain();

// Prints the values ten to a line, each in a field of 5 columns.
void show_chain(const int_node* head);

// Unlinks and releases every node holding an even value.
int_node* remove_even(int_node* head);

// Releases every node, the head node included, and returns null.
int_node* free_chain(int_node* head);

// A node taken from the heap with its link set to null. If no memory is
// left the process ends with a message, after releasing `chain`.
int_node* new_int_node(int_node* chain);

// The exit status of the run, once standard output has been closed and
// checked: 0, or 1 after a line on standard error when the console could not
// be written. Every end of the program goes through it, the early one too.
int output_status();
