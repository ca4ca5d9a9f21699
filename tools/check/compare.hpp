// Where two outputs first differ, told so that a person sees it.
#pragma once

#include <string>
#include <vector>

#include "text.hpp"

namespace check {

// How the text is shown: its character set, and whether Chinese may be
// shown as itself (a UTF-8 terminal).
struct Shown {
  Charset charset = Charset::utf8;
  bool readable = false;
};

// The lines telling where `got` first differs from `expected`: the line
// and column (counted in characters of the expected text), the character
// expected against the one found, and both lines whole. Empty when they are
// the same.
std::vector<std::string> first_difference(const std::string& expected, const std::string& got,
                                          const Shown& how);

// The order of output whose numbers are random: the last block of lines
// holding numbers must be sorted (largest first when `descending`), and,
// when a block comes before it, hold the same numbers. The problem found,
// or "".
std::string order_problem(const std::string& out, bool descending);

}  // namespace check
