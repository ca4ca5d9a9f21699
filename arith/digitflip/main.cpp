// digitflip: the digits of a number from 0 to 99999, highest place first,
// and the number with its digits reversed.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

enum class read_result { ok, not_number, out_of_range, end };

// Reads the next whitespace-separated word as a decimal integer from 0 to
// 99999. A decimal integer of any other size is out_of_range; a word that is
// no decimal integer at all is not_number.
read_result read_number(int& value) {
  int c = getc_unlocked(stdin);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(stdin);
  if (c == EOF) return read_result::end;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc_unlocked(stdin);
  }
  bool digits = false, valid = true, large = false;
  int magnitude = 0;
  for (; c != EOF && !std::isspace(c); c = getc_unlocked(stdin)) {
    if (c < '0' || c > '9') {
      valid = false;
    } else if (valid && !large) {
      digits = true;
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 99999) large = true;
    }
  }
  if (!valid || !digits) return read_result::not_number;
  if (large || (negative && magnitude != 0)) return read_result::out_of_range;
  value = magnitude;
  return read_result::ok;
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
  const read_result got = read_number(num);
  if (got == read_result::end) {
    std::printf("Input ended before a number was read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: a whole number is expected.\n");
    return output_status();
  }
  if (got == read_result::out_of_range) {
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
