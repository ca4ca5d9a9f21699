// binform: the binary digits of a number, most significant first. A number
// below 1 is printed as it stands.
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

// Writes the binary digits of m into arr from index 0, most significant
// first, and returns how many it wrote. A value of 1 or less is stored whole
// as the only entry. One call per digit: at most 31 for a 32-bit value.
int to_binary(int arr[], int m) {
  if (m <= 1) {
    arr[0] = m;
    return 1;
  }
  const int d = m % 2;
  const int k = to_binary(arr, m / 2);
  arr[k] = d;
  return k + 1;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "binform: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int n = 0;
  int arr[1000];
  std::printf("Please input a number:\n");
  const read_result got = read_int(n);
  if (got == read_result::end) {
    std::printf("Input ended before a number was read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: a whole number from -2147483648 to 2147483647 is expected.\n");
    return output_status();
  }
  const int digit_count = to_binary(arr, n);
  for (int i = 0; i < digit_count; ++i) std::printf("%-2d", arr[i]);
  std::printf("\n");
  return output_status();
}
