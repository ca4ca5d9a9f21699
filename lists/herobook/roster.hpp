// The hero roster: the 32-byte hero record, the chain of heap nodes that
// holds the roster behind a head node, and the operations on that chain.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// One hero. These 32 bytes are also the record of "input.dat" and
// "output.dat": integers little-endian, two's complement.
struct hero {
  char name[20];          // GBK text, zero-terminated within the field
  std::int32_t sex;       // 0 male, every other value female
  std::int32_t qinggong;  // lightness skill
  std::int32_t wugong;    // martial skill
};

static_assert(sizeof(hero) == 32, "a hero record is 32 bytes");
static_assert(offsetof(hero, sex) == 20 && offsetof(hero, qinggong) == 24 &&
                  offsetof(hero, wugong) == 28,
              "the fields of a hero record lie at offsets 0, 20, 24 and 28");
static_assert(std::endian::native == std::endian::little,
              "the records are read and written as they lie in memory");

struct hero_node {
  hero data;        // unused in the head node
  hero_node* next;  // null after the last hero
};

// Reads every whole record of "input.dat", in the data directory fixed when
// the program is built, into a new chain, in file order, and returns its head
// node. A file that cannot be opened or read, or a node that cannot be
// allocated, ends the process with a message.
hero_node* load_heroes();

// Writes every hero of the chain to "output.dat", in the same directory,
// emptying it first. A file that cannot be opened ends the process
// (releasing the chain); a failed write or close is reported and the run
// goes on.
void save_heroes(hero_node* head);

// One hero as one line: name, sex, qinggong, wugong.
void print_hero(hero h);
void print_heroes(const hero_node* head);

// The first hero in chain order whose qinggong + wugong is the smallest and
// below 201. `found` tells whether there is one; when it is false the
// returned record is all zeros.
hero find_min_sum(const hero_node* head, bool& found);

// Bubble sort by wugong, largest first, exchanging adjacent nodes by
// relinking them. Heroes with equal wugong keep their order.
void sort_heroes(hero_node* head);

// Unlinks and releases every hero whose qinggong equals its wugong.
void delete_equal_skills(hero_node* head);

// Releases every node, the head node included.
void free_heroes(hero_node* head);

// A node taken from the heap with its link set to null; the process ends
// with a message if no memory is left. The chain given is released first.
hero_node* new_hero_node(hero_node* chain);

// The exit status of the run, once standard output has been closed and
// checked: 0, or 1 after a line on standard error when the console could not
// be written. Every end of the program goes through it, the early ones too.
int output_status();
