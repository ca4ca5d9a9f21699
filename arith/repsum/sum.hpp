#pragma once

#include <string>

// The largest count of terms the program accepts: the sum then has about a
// million digits.
inline constexpr int max_terms = 1000000;

// The exact decimal text of a + aa + aaa + ... with n terms, for a digit a
// from 0 to 9 and n up to max_terms. Counts below 1 give the first term.
std::string repeated_digit_sum(int a, int n);
