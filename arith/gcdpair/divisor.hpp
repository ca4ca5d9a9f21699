#pragma once

#include <cstdint>

// The greatest common divisor of two positive numbers, searched downward
// from the smaller one.
int max_divisor(int first, int second);

// The least common multiple of two positive numbers given their greatest
// common divisor; exact for every pair of positive 32-bit numbers.
std::int64_t min_multiple(int first, int second, int divisor);
