// numkeep: saves the integers typed at the keyboard to a text file named by
// the user, reads the file back and shows what it holds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "numbers.hpp"

namespace {

enum class name_result { read, end_of_input, too_long, has_zero };

// Reads the rest of the current input line into `fname` (name_size bytes)
// and adds ".txt". A last line without a line break still counts; the end of
// input before any character of the name does not.
name_result read_name(char* fname) {
  std::size_t length = 0;
  bool zero = false;
  int c = next_char(stdin);
  if (c == EOF) return name_result::end_of_input;
  for (; c != EOF && c != '\n'; c = next_char(stdin)) {
    if (length == max_name) return name_result::too_long;
    if (c == '\0') zero = true;
    fname[length++] = static_cast<char>(c);
  }
  if (zero) return name_result::has_zero;
  std::memcpy(fname + length, ".txt", 5);
  return name_result::read;
}

// Tells where reading the file back stopped before its end: "<fname>文件中的
// “<word>”<why>，只读取它前面的整数。"
void report_stop(const char* fname, const std::string& word, const char* why) {
  std::printf("%s文件中的“", fname);
  std::fwrite(word.data(), 1, word.size(), stdout);
  std::printf("”%s，只读取它前面的整数。\n", why);
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "numkeep: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  int num[max_numbers];
  int num2[max_numbers];
  int counts2 = 0;
  char fname[name_size];
  std::string word;

  const int counts = input_numbers(num, max_numbers);
  std::printf("请输入需要保存的文本文件名:\n");
  // The character after the last number, normally the line break that
  // ended its line, was taken with the number: it is not part of the name.
  const name_result got = read_name(fname);
  if (got == name_result::end_of_input) {
    std::printf("输入在读到文件名之前结束，未保存文件。\n");
    return output_status();
  }
  if (got == name_result::too_long) {
    std::printf("文件名太长：最多允许%d个字符，未保存文件。\n", max_name);
    return output_status();
  }
  if (got == name_result::has_zero) {
    std::printf("文件名中含有空字符，未保存文件。\n");
    return output_status();
  }

  // The file is finished and checked at each step; the console last of all.
  const save_result saved = save_numbers(fname, num, counts);
  if (saved == save_not_opened) {
    std::printf("%s文件写打开失败！", fname);
    return output_status();
  }
  if (saved == save_write_failed) {
    std::printf("%s文件写入失败！\n", fname);
    return output_status();
  }

  const load_result loaded = load_numbers(fname, num2, &counts2, word);
  if (loaded == load_not_opened) {
    std::printf("%s文件读打开失败！", fname);
    return output_status();
  }
  if (loaded == load_read_failed) {
    std::printf("%s文件读取失败！\n", fname);
    return output_status();
  }
  if (loaded == load_not_number) report_stop(fname, word, "不是整数");
  if (loaded == load_out_of_range) report_stop(fname, word, "超出-2147483648到2147483647的范围");
  if (loaded == load_too_many)
    std::printf("%s文件中的整数多于%d个，只读取前%d个。\n", fname, max_numbers, max_numbers);
  show_numbers(num2, counts2);
  return output_status();
}
