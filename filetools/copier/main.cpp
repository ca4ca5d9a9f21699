// copier: copies a file into another, byte for byte, showing every byte on
// the console, and ends the copy with one "#".
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

constexpr std::size_t name_size = 10;  // a name of at most 9 characters

// Bytes read from the source at a time: large enough that a copy of many
// megabytes makes few reads and writes, small enough to sit on the stack.
constexpr std::size_t block_size = 256 * 1024;

// One byte of standard input.
int next_char(std::FILE* in) { return std::getc(in); }

// The six ASCII white-space bytes, the same in every locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

enum class name_result { read, end_of_input, too_long, has_zero };

// Reads one blank-separated word from standard input into `row`. A word too
// long for the row is refused, never cut: a cut name could be another file.
name_result read_name(char* row) {
  int c = next_char(stdin);
  while (c != EOF && is_space(c)) c = next_char(stdin);
  if (c == EOF) return name_result::end_of_input;
  std::size_t length = 0;
  bool zero = false;
  for (; c != EOF && !is_space(c); c = next_char(stdin)) {
    if (length + 1 == name_size) return name_result::too_long;
    if (c == '\0') zero = true;
    row[length++] = static_cast<char>(c);
  }
  row[length] = '\0';
  return zero ? name_result::has_zero : name_result::read;
}

// Prints the message for a name that was not read; false when it was.
// `what` names the file's name in the message ("original filename").
bool refused(name_result got, const char* what) {
  if (got == name_result::end_of_input)
    std::printf("Input ended before the %s was read.\n", what);
  else if (got == name_result::too_long)
    std::printf("The %s is too long: at most %zu characters are allowed.\n", what, name_size - 1);
  else if (got == name_result::has_zero)
    std::printf("Sorry!A file name must not contain a NUL character.\n");
  return got != name_result::read;
}

// Opens a file for reading, byte for byte. A directory counts as a file that
// cannot be opened: Windows opens none as a stream, and elsewhere one is
// refused here.
std::FILE* open_input(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
#if !defined(_WIN32)
  struct stat info;
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    file = nullptr;
  }
#endif
  return file;
}

// Whether `name` names the file already open as `file`, under this or any
// other path: another spelling of it, or a link. A file is known by the
// serial number of its volume and its index there on Windows, and by its
// device and inode elsewhere. A name that names no file yet is not the file.
bool same_file(std::FILE* file, const char* name) {
#if defined(_WIN32)
  BY_HANDLE_FILE_INFORMATION open_info, named_info;
  const auto open = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (open == INVALID_HANDLE_VALUE || GetFileInformationByHandle(open, &open_info) == 0)
    return false;
  // Opened only to ask which file it is: neither read nor written.
  const HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(named, &named_info) != 0;
  CloseHandle(named);
  return known && open_info.dwVolumeSerialNumber == named_info.dwVolumeSerialNumber &&
         open_info.nFileIndexHigh == named_info.nFileIndexHigh &&
         open_info.nFileIndexLow == named_info.nFileIndexLow;
#else
  struct stat open_info, named_info;
  if (fstat(fileno(file), &open_info) != 0 || stat(name, &named_info) != 0) return false;
  return open_info.st_dev == named_info.st_dev && open_info.st_ino == named_info.st_ino;
#endif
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
  const char* const what[2] = {"original filename", "copied filename"};
  char filename[2][name_size];

  for (int i = 0; i < 2; ++i) {
    std::printf("Please input the %s filename:", str[i]);
    std::fflush(stdout);
    if (refused(read_name(filename[i]), what[i])) return output_status();
  }

  std::FILE* source = open_input(filename[0]);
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
  std::FILE* copy = std::fopen(filename[1], "wb");
  if (copy == nullptr) {
    std::fclose(source);
    std::printf("Sorry!The file didn't exist.\n");
    return output_status();
  }

  // The source is read in large blocks, each written whole to the copy and
  // then shown on the console. The end is known from the read's result
  // alone, so 0xFF is a byte like any other; a short block is the last one,
  // whether the file ended or a read failed.
  char block[block_size];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, source);
    pass_on(block, got, copy);
    if (got < sizeof block) break;
  }
  std::fputc('#', copy);
  std::fputc('\n', stdout);

  // The copy is finished and checked first; the console last of all.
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
