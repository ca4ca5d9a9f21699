// wordsplit: one line of text printed back with every blank, comma,
// semicolon and full stop turned into a line break, one word to a line.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int max_len = 1000;

enum class read_result { ok, too_long, end };

// Reads one line, without its line break, into str (max_len + 1 bytes) and
// stores its length. A line of more than max_len characters is too_long; an
// input that ends before any character of a line is end. Every byte value is
// kept, a zero byte included, which is why the length is returned as well.
read_result read_line(char* str, int& len) {
  len = 0;
  int c = getc_unlocked(stdin);
  if (c == EOF) return read_result::end;
  while (c != EOF && c != '\n') {
    if (len == max_len) return read_result::too_long;
    str[len++] = static_cast<char>(c);
    c = getc_unlocked(stdin);
  }
  str[len] = '\0';
  return read_result::ok;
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
  const read_result got = read_line(str, len);
  if (got == read_result::end) {
    std::printf("Input ended before a sentence was read.\n");
    return output_status();
  }
  if (got == read_result::too_long) {
    std::printf("The sentence is too long: at most %d characters are allowed.\n", max_len);
    return output_status();
  }
  for (int i = 0; i < len; ++i) putc_unlocked(is_separator(str[i]) ? '\n' : str[i], stdout);
  putc_unlocked('\n', stdout);
  return output_status();
}
