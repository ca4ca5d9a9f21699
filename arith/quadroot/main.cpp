// quadroot: the real roots of a*x*x + b*x + c = 0 to two decimal places.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// How reading one coefficient word ended.
enum class read_result { number, not_number, too_long, end_of_input };

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The longest word taken as a coefficient; a longer one is read to its end
// and refused, so that no word can exhaust memory.
constexpr std::size_t max_word = 4096;

// Reads the next whitespace-separated word from standard input, and the one
// white-space byte after it, as a real number: the whole word must be what
// the "%lf" conversion accepts. A word longer than max_word is too_long.
read_result read_real(double& value) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return read_result::end_of_input;
  std::string word;
  bool too_long = false;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (word.size() == max_word) too_long = true;
    if (!too_long) word.push_back(static_cast<char>(c));
  }
  if (too_long) return read_result::too_long;
  char* end = nullptr;
  const double parsed = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size()) return read_result::not_number;
  value = parsed;
  return read_result::number;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "quadroot: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  double a = 0, b = 0, c = 0;
  std::printf("please input the coefficient of the equation\n");
  read_result got = read_real(a);
  if (got == read_result::number) got = read_real(b);
  if (got == read_result::number) got = read_real(c);
  if (got == read_result::end_of_input) {
    std::printf("Input ended before three coefficients were read.\n");
    return output_status();
  }
  if (got == read_result::not_number) {
    std::printf("Invalid input: each coefficient must be a number.\n");
    return output_status();
  }
  if (got == read_result::too_long) {
    std::printf("A coefficient is too long: at most %zu characters are allowed.\n", max_word);
    return output_status();
  }

  const double disc = b * b - 4 * a * c;
  if (disc < 0) {
    std::printf("the equation has no real roots");
    return output_status();
  }
  // a = 0 is not special: the division follows the IEEE rules.
  const double x1 = (-b - std::sqrt(disc)) / (2 * a);
  const double x2 = (std::sqrt(disc) + -b) / (2 * a);
  std::printf("Answer:\n\nx1 = %.2lf\nx2 = %.2lf\n", x1, x2);
  return output_status();
}
