/*
 * Moves whole files between disk and strings, and ties a temporary directory to an object's life:
 * made in the constructor, its subdirectories unlocked and the tree deleted in the destructor.
 */
#include "scratch.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace check {

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out a failed open or write while it can still be thrown.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

Scratch::Scratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "suite-XXXXXX").string();
  // mkdtemp fills in the six X's in place, so tmpl then holds the real name.
  if (mkdtemp(tmpl.data()) == nullptr)
    throw std::runtime_error("cannot make a directory in " +
                             std::filesystem::temp_directory_path().string());
  path_ = tmpl;
}

Scratch::~Scratch() {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A directory is visited before it is entered, so the added rights let the next increment list
    // it; permissions would follow a link to its target.
    if (!it->is_symlink(ec) && it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

}  // namespace check
