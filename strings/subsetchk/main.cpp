// subsetchk: tells whether the word s2 occurs in the word s1 as an unbroken
// run of characters.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int max_len = 100;

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How reading one word ended.
enum class word_result { word, too_long, end_of_input };

// Reads the next whitespace-separated word from standard input into str
// (max_len + 1 bytes, zero-terminated), and the one white-space byte after
// it, and stores its length. A word of more than max_len characters is
// too_long; an input holding no further word is end_of_input. A zero byte is
// kept as a character of the word, so the length is counted here and not
// from the terminator.
word_result read_word(char* str, int& len) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return word_result::end_of_input;
  len = 0;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (len == max_len) return word_result::too_long;
    str[len++] = static_cast<char>(c);
  }
  str[len] = '\0';
  return word_result::word;
}

// Reads one word and reports what went wrong with it, if anything.
bool get_word(char* str, int& len, const char* name) {
  const word_result got = read_word(str, len);
  if (got == word_result::end_of_input) {
    std::printf("Input ended before %s was read.\n", name);
    return false;
  }
  if (got == word_result::too_long) {
    std::printf("%s is too long: at most %d characters are allowed.\n", name, max_len);
    return false;
  }
  return true;
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "subsetchk: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  char str1[max_len + 1] = {};
  char str2[max_len + 1] = {};
  int len1 = 0, len2 = 0;
  std::printf("Please input string s1:\n");
  if (!get_word(str1, len1, "s1")) return output_status();
  std::printf("Please input string s2:\n");
  if (!get_word(str2, len2, "s2")) return output_status();

  if (len1 < len2) {
    std::printf("s2 is not s1's subset\n");
    return output_status();
  }
  bool found = false;
  for (int i = 0; i <= len1 - len2; ++i) {
    if (str1[i] != str2[0]) continue;
    int j = 1;
    while (j < len2 && str1[i + j] == str2[j]) ++j;
    if (j == len2) {
      std::printf("s2 is s1's subset\n");
      found = true;
      break;
    }
  }
  if (!found) std::printf("s2 is not s1's subset\n");
  return output_status();
}
