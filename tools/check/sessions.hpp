// Random sessions for a program, drawn from a seed, so that one seed always
// gives the same sessions. About four in five are what the exercise itself
// defines: well-formed input within its ranges, where a solution that does
// what the exercise asks prints what the suite's program prints. The rest
// hold the suite's own choices: words where numbers belong, numbers at and
// past the 32-bit limits, input ending early, text longer than its buffer,
// and the faults of the classic version that the suite mends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cases.hpp"
#include "text.hpp"

namespace check {

// `count` sessions for the program `name`, in the group "random", titled
// "1" and on. Typed text is UTF-8 (the caller turns it into the program's
// character set); file contents and names are bytes as they stand, except
// the names in herobook's roster, which are in `charset`. Calls with the
// same seed in either character set draw the same sessions.
std::vector<Case> random_sessions(const std::string& name, std::uint64_t seed, int count,
                                  Charset charset);

}  // namespace check
