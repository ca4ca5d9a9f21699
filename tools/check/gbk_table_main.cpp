// gbk-table FILE: writes the table of GBK that this machine's iconv gives
// (gbk.hpp), for the web page's judge, which converts with it.
#include <cstdio>
#include <exception>

#include "gbk.hpp"
#include "scratch.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gbk-table FILE\n");
    return 2;
  }
  try {
    check::write_file(argv[1], check::gbk_table_from_iconv());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gbk-table: %s\n", e.what());
    return 1;
  }
  return 0;
}
