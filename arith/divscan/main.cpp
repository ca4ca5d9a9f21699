// divscan: the least common multiple and the greatest common divisor of two
// positive numbers, the divisor found by trying every candidate up to the
// smaller number.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

enum class read_result { ok, not_number, end };

// Reads the next whitespace-separated word and converts it to a 32-bit
// integer. A word that is not a plain decimal integer, or one outside the
// 32-bit range, is consumed and reported as not_number.
read_result read_int(int& value) {
  int c = getc_unlocked(stdin);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(stdin);
  if (c == EOF) return read_result::end;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = getc_unlocked(stdin);
  }
  bool digits = false, valid = true;
  std::int64_t magnitude = 0;
  for (; c != EOF && !std::isspace(c); c = getc_unlocked(stdin)) {
    if (c < '0' || c > '9') {
      valid = false;
    } else if (valid) {
      digits = true;
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 2147483648LL) valid = false;
    }
  }
  if (!valid || !digits || (!negative && magnitude > 2147483647LL)) return read_result::not_number;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return read_result::ok;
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
  if (got == read_result::ok) got = read_int(n);
  if (got == read_result::end) {
    std::printf("输入不完整：需要两个正整数\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("输入无效：需要两个 32 位正整数\n");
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
