// Input that is no 32-bit decimal integer, for the programs that read one
// number: each case with the kind of message it must get.
#pragma once

#include <string>
#include <vector>

namespace suite {

// In this order, so that a test may index its three messages by it.
enum class refusal { not_number, out_of_range, input_ended };

struct RefusedNumber {
  const char* what;
  std::string input;
  refusal why;
};

inline std::vector<RefusedNumber> refused_numbers() {
  using namespace std::string_literals;
  return {
      {"a word", "ten\n", refusal::not_number},
      {"another word", "six\n", refusal::not_number},
      {"letters after digits", "12abc\n", refusal::not_number},
      {"a fraction", "3.5\n", refusal::not_number},
      {"hexadecimal", "0x10\n", refusal::not_number},
      {"a plus sign alone", "+\n", refusal::not_number},
      {"a minus sign alone", "-\n", refusal::not_number},
      {"two signs", "--4\n", refusal::not_number},
      {"a thousands comma", "1,000\n", refusal::not_number},
      {"a 0xFF byte", "\xff\n", refusal::not_number},
      {"a 0xFF byte after a digit", "7\xff\n", refusal::not_number},
      {"a NUL byte", "\0 5\n"s, refusal::not_number},
      {"a NUL byte after a digit", "5\0\n"s, refusal::not_number},
      {"too many digits, then a letter", "99999999999999999999x\n", refusal::not_number},
      {"one past the largest", "2147483648\n", refusal::out_of_range},
      {"one below the smallest", "-2147483649\n", refusal::out_of_range},
      {"23 digits", "99999999999999999999999\n", refusal::out_of_range},
      {"no input", "", refusal::input_ended},
      {"an empty line", "\n", refusal::input_ended},
      {"only white space", "  \n\t \n", refusal::input_ended},
  };
}

}  // namespace suite
