// wordsplit: one line of text printed back with every blank, comma,
// semicolon and full stop turned into a line break, one word to a line.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int max_len = 1000;

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// How reading one line ended.
enum class line_result { line, too_long, end_of_input };

// Reads one line from standard input, without its line break, into str
// (max_len + 1 bytes, zero-terminated) and stores its length. A line of more
// than max_len characters is too_long; an input that ends before any
// character of a line is end_of_input. Every byte value is kept, a zero byte
// included, so the length is counted here and not from the terminator.
line_result read_line(char* str, int& len) {
  len = 0;
  int c = next_char(stdin);
  if (c == EOF) return line_result::end_of_input;
  for (; c != EOF && c != '\n'; c = next_char(stdin)) {
    if (len == max_len) return line_result::too_long;
    str[len++] = static_cast<char>(c);
  }
  str[len] = '\0';
  return line_result::line;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == ';' || c == '.'; }

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "wordsplit: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  char str[max_len + 1] = {};
  int len = 0;
  std::printf("Please input a sentence:\n");
  const line_result got = read_line(str, len);
  if (got == line_result::end_of_input) {
    std::printf("Input ended before the sentence was read.\n");
    return output_status();
  }
  if (got == line_result::too_long) {
    std::printf("The sentence is too long: at most %d characters are allowed.\n", max_len);
    return output_status();
  }
  for (int i = 0; i < len; ++i) std::putchar(is_separator(str[i]) ? '\n' : str[i]);
  std::putchar('\n');
  return output_status();
}
