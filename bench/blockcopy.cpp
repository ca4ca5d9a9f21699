// The benchmark's floor for copier and joiner: the plainest block copy.
//   blockcopy OUT IN...
// Reads each IN in 256 KiB blocks and writes every block to OUT and then to
// standard output. No names are asked for and nothing is checked: it only
// shows how fast this machine moves the same bytes along the same path.
#include <cstdio>

int main(int argc, char** argv) {
  static char block[256 * 1024];
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  for (int i = 2; i < argc; ++i) {
    std::FILE* in = std::fopen(argv[i], "rb");
    if (in == nullptr) return 1;
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) {
      std::fwrite(block, 1, got, out);
      std::fwrite(block, 1, got, stdout);
    }
    std::fclose(in);
  }
  return std::fclose(out) != 0 || std::fflush(stdout) != 0;
}
