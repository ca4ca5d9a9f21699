// chartab: the printable ASCII characters in fields of ten, five to a row;
// a line break comes before every fifth character, none after the last.
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The exit status of the run. Standard output is closed here, so that output
// that could not be written (a full disk, a closed console) is seen: that is
// the one failure told on standard error, with status 1.
int output_status() {
  const bool failed = std::ferror(stdout) != 0;
  if (std::fclose(stdout) == 0 && !failed) return 0;
  const int why = errno;
  std::fprintf(stderr, "chartab: cannot write to standard output: %s\n",
               why != 0 ? std::strerror(why) : "write error");
  return 1;
}

}  // namespace

int main() {
  for (int i = 0; i <= 94; ++i) {
    if ((i + 1) % 5 == 0) std::printf("\n");
    std::printf("%10c", i + 32);
  }
  return output_status();
}
