// divscan: the least common multiple and the greatest common divisor of two
// positive numbers, the divisor found by trying every candidate up to the
// smaller number.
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
  std::fprintf(stderr, "divscan: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int m = 0, n = 0;
  std::printf("please input two numbers\n");
  read_result got = read_int(m);
  if (got == read_result::number) got = read_int(n);
  if (got == read_result::end_of_input) {
    std::printf("输入在读到两个正整数之前结束。\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("输入无效：每个数必须是整数。\n");
    return output_status();
  }
  if (got == read_result::out_of_range) {
    std::printf("输入无效：每个数必须在-2147483648到2147483647之间。\n");
    return output_status();
  }
  if (m <= 0 || n <= 0) {
    std::printf("两个数都必须是正整数\n");
    return output_status();
  }

  int i = 0;
  if (m > n) {
    i = m;
    m = n;
    n = i;
  }
  // Every candidate from 1 to m is tried; the last common divisor met is the
  // greatest. The loop ends on the candidate equal to m, so it never wraps.
  int maxys = 1;
  for (i = 1;; ++i) {
    if (m % i == 0 && n % i == 0) maxys = i;
    if (i == m) break;
  }
  // The product of two positive 32-bit numbers always fits in 64 bits.
  const std::int64_t lcm = static_cast<std::int64_t>(m) * n / maxys;
  std::printf("这两个数的最小公倍数为%lld\n这两个数的最大公约数为%d\n",
              static_cast<long long>(lcm), maxys);
  return output_status();
}
