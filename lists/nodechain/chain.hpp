// The score chain: scores in heap nodes behind a head node, with search,
// deletion and insertion of single scores, and the reading of whole numbers
// from standard input.
#pragma once

#include <cstdint>
#include <string>

struct score_node {
  std::int32_t data;  // unused in the head node
  score_node* next;   // null after the last score
};

// How reading one integer word ended.
enum class read_result { number, not_number, out_of_range, end_of_input };

// Reads the next whitespace-separated word from standard input as a decimal
// integer within 32 bits into `value`; `word` keeps the word's first 64 bytes
// (and "..." when it is longer) to name it in a message.
read_result read_int(int& value, std::string& word);

// Prints the word that was not taken as a number, in the message for it,
// followed by `consequence` (for instance "已跳过").
void report_word(read_result why, const std::string& word, const char* consequence);

// Reads scores up to the end marker -9999 (or the end of input) and returns
// the head node of a new chain that holds them in input order. Words that
// are not 32-bit integers are reported and skipped.
score_node* create_chain();

// Shows the scores ten to a line, or only the not-found message when
// `flag` is 0.
void show_chain(const score_node* head, int flag);

// The node just before the first node holding `score` (the head node when
// that is the first score), or null when no node holds it.
score_node* find_before(score_node* head, std::int32_t score);

// Removes the first node holding `score`; `flag` becomes 1, or 0 when there
// is none and nothing changes.
score_node* delete_score(score_node* head, std::int32_t score, int& flag);

// Puts a node holding `new_score` just before the first node holding
// `score`; `flag` becomes 1, or 0 when there is none and nothing changes.
score_node* insert_before(score_node* head, std::int32_t score, std::int32_t new_score, int& flag);

// Releases every node, the head node included, and returns null.
score_node* free_chain(score_node* head);

// A node taken from the heap with its link set to null. If no memory is
// left the process ends with a message, after releasing `chain`.
score_node* new_score_node(score_node* chain);

// The exit status of the run, once standard output has been closed and
// checked: 0, or 1 after a line on standard error when the console could not
// be written. Every end of the program goes through it, the early one too.
int output_status();
