// copier: copies a file into another one character at a time, showing every
// character on the console, and ends the copy with one "#".
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr std::size_t name_size = 10;  // a name of at most 9 characters

enum name_result { name_read, name_end, name_too_long, name_has_zero };

// Reads one blank-separated word from standard input into `row`. A word too
// long for the row is refused, never cut: a cut name could be another file.
name_result read_name(char* row) {
  int c = getc_unlocked(stdin);
  while (c != EOF && std::isspace(c)) c = getc_unlocked(stdin);
  if (c == EOF) return name_end;
  std::size_t length = 0;
  bool zero = false;
  for (; c != EOF && !std::isspace(c); c = getc_unlocked(stdin)) {
    if (length + 1 == name_size) return name_too_long;
    if (c == '\0') zero = true;
    row[length++] = static_cast<char>(c);
  }
  row[length] = '\0';
  return zero ? name_has_zero : name_read;
}

bool is_directory(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `name` names the file already open as `file`, under this or any
// other path.
bool same_file(std::FILE* file, const char* name) {
  struct stat open_info, named_info;
  if (fstat(fileno(file), &open_info) != 0 || stat(name, &named_info) != 0) return false;
  return open_info.st_dev == named_info.st_dev && open_info.st_ino == named_info.st_ino;
}

// Writes what was read to the copy, then shows it on the console.
void pass_on(const char* block, std::size_t count, std::FILE* copy) {
  std::fwrite(block, 1, count, copy);
  std::fwrite(block, 1, count, stdout);
}

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "copier: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  const char str[2][10] = {"original", "copied"};
  char filename[2][name_size];

  for (int i = 0; i < 2; ++i) {
    std::printf("Please input the %s filename:", str[i]);
    std::fflush(stdout);
    const name_result got = read_name(filename[i]);
    if (got == name_end) {
      std::printf("Sorry!The input ended before both file names were read.\n");
      return output_status();
    }
    if (got == name_too_long) {
      std::printf("Sorry!A file name must not be longer than %zu characters.\n", name_size - 1);
      return output_status();
    }
    if (got == name_has_zero) {
      std::printf("Sorry!A file name must not contain a NUL character.\n");
      return output_status();
    }
  }

  std::FILE* source = std::fopen(filename[0], "r");
  if (source != nullptr && is_directory(source)) {
    std::fclose(source);
    source = nullptr;
  }
  if (source == nullptr) {
    std::printf("Sorry!The file didn't exist.\n");
    return output_status();
  }
  // Opening the copy empties it: that must never happen to the source.
  if (same_file(source, filename[1])) {
    std::fclose(source);
    std::printf("Sorry!The copied file is the same file as the original.\n");
    return output_status();
  }
  std::FILE* copy = std::fopen(filename[1], "w");
  if (copy == nullptr) {
    std::fclose(source);
    std::printf("Sorry!The file didn't exist.\n");
    return output_status();
  }

  // Characters are read one at a time; the end is known from the read's
  // result alone, so 0xFF is a byte like any other. What was read goes to
  // the copy and then to the console a block at a time.
  char block[65536];
  std::size_t held = 0;
  for (int c = getc_unlocked(source); c != EOF; c = getc_unlocked(source)) {
    block[held++] = static_cast<char>(c);
    if (held == sizeof block) {
      pass_on(block, held, copy);
      held = 0;
    }
  }
  pass_on(block, held, copy);
  putc_unlocked('#', copy);
  putc_unlocked('\n', stdout);

  const bool read_failed = std::ferror(source) != 0;
  std::fclose(source);
  bool write_failed = std::ferror(copy) != 0;
  if (std::fclose(copy) != 0) write_failed = true;
  if (read_failed)
    std::printf("Sorry!The original file could not be read.\n");
  else if (write_failed)
    std::printf("Sorry!The copied file could not be written.\n");
  return output_status();
}
