// digitflip: the digits of a number from 0 to 99999, highest place first,
// and the number with its digits reversed.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// How reading one integer word ended.
enum class read_result { number, not_number, out_of_range, end_of_input };

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the next whitespace-separated word from standard input, and the one
// white-space byte after it, as a decimal integer with an optional sign. The
// word is judged as it is read, so a word of any length is read to its end
// and nothing of it is held. A word with any other byte is not_number; a
// decimal word outside the 32-bit range is out_of_range.
read_result read_int(int& value) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return read_result::end_of_input;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next_char(stdin);
  }
  bool digits = false, other = false, too_large = false;
  std::int64_t magnitude = 0;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (c < '0' || c > '9') {
      other = true;
    } else {
      digits = true;
      if (!too_large) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) too_large = true;
      }
    }
  }
  if (other || !digits) return read_result::not_number;
  if (too_large || (!negative && magnitude > 2147483647LL)) return read_result::out_of_range;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::number;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "digitflip: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int num = 0;
  std::printf("please input the number\n");
  const read_result got = read_int(num);
  if (got == read_result::end_of_input) {
    std::printf("Input ended before the number was read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: the number must be a whole number.\n");
    return output_status();
  }
  // A number beyond 32 bits is outside the program's own range as well, and
  // gets the same message.
  if (got == read_result::out_of_range || num < 0 || num > 99999) {
    std::printf("please input a postive integer below 100000\n");
    return output_status();
  }

  const int wan = num / 10000;
  const int qian = num / 1000 - wan * 10;
  const int bai = num / 100 - qian * 10 - wan * 100;
  const int shi = num / 10 - bai * 10 - qian * 100 - wan * 1000;
  const int ge = num % 10;

  if (wan != 0) {
    std::printf("the numbers is %d , %d , %d , %d and %d\n", wan, qian, bai, shi, ge);
    num = ge * 10000 + shi * 1000 + bai * 100 + qian * 10 + wan;
  } else if (qian != 0) {
    std::printf("the numbers is %d , %d , %d and %d\n", qian, bai, shi, ge);
    num = ge * 1000 + shi * 100 + bai * 10 + qian;
  } else if (bai != 0) {
    std::printf("the numbers is %d , %d and %d\n", bai, shi, ge);
    num = ge * 100 + shi * 10 + bai;
  } else if (shi != 0) {
    std::printf("the numbers is %d and %d\n", shi, ge);
    num = ge * 10 + shi;
  } else {
    std::printf("the number is %d\n", ge);
    num = ge;
  }
  std::printf("the inverted order of the number is %d\n", num);
  return output_status();
}
