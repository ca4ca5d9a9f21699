// Random sessions for a program: the input a user might type (numbers at
// and past the limits, words, Chinese, long lines, input ending anywhere)
// and the files they might have beside it, drawn from a seed, so that one
// seed always gives the same sessions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cases.hpp"

namespace check {

// `count` sessions for the program `name`, titled "random 1" and on. Text
// is UTF-8 (the caller turns it into GBK for a Chinese program); file
// contents and names are bytes as they stand.
std::vector<Case> random_sessions(const std::string& name, std::uint64_t seed, int count);

}  // namespace check
