// The two data files: "input.dat" is read into a new chain, "output.dat"
// receives the chain's records, each as the 32 bytes held in its node.
#include <cstdio>
#include <cstdlib>

#include "roster.hpp"

// Both files lie in one directory fixed when the program is built: the build
// compiles this file with HEROBOOK_DATA_DIR defined as a string literal
// holding it, with no closing slash. "." is the directory the program is
// started in.
#if !defined(HEROBOOK_DATA_DIR)
#error "HEROBOOK_DATA_DIR, the directory of the data files, is defined by the build"
#endif

namespace {

const char input_path[] = HEROBOOK_DATA_DIR "/input.dat";
const char output_path[] = HEROBOOK_DATA_DIR "/output.dat";

}  // namespace

hero_node* load_heroes() {
  std::FILE* fp = std::fopen(input_path, "rb");
  if (fp == nullptr) {
    std::printf("无法打开此文件。\n");
    std::exit(output_status());
  }
  hero_node* head = new_hero_node(nullptr);
  hero_node* tail = head;
  hero tmp;
  while (!std::feof(fp)) {
    if (std::fread(&tmp, sizeof tmp, 1, fp) == 1) {
      hero_node* node = new_hero_node(head);
      node->data = tmp;
      tail->next = node;
      tail = node;
    } else if (std::ferror(fp)) {
      // Not the end of the file: what was read may be only part of the
      // roster, so nothing more is done with it.
      std::printf("读取 input.dat 时出错。\n");
      std::fclose(fp);
      free_heroes(head);
      std::exit(output_status());
    }
    // A short read at the end sets the end-of-file indicator; a trailing
    // piece shorter than a record is not a record and adds nothing.
  }
  tail->next = nullptr;
  std::fclose(fp);
  return head;
}

void save_heroes(hero_node* head) {
  std::FILE* fp = std::fopen(output_path, "wb");
  if (fp == nullptr) {
    std::printf("无法打开此文件。\n");
    free_heroes(head);
    std::exit(output_status());
  }
  bool written = true;
  for (const hero_node* p = head->next; p != nullptr; p = p->next) {
    if (std::fwrite(&p->data, sizeof p->data, 1, fp) != 1) {
      written = false;
      break;
    }
  }
  if (std::fclose(fp) != 0) written = false;
  if (!written) std::printf("写入 output.dat 时出错。\n");
}
