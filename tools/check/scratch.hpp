// Files read and written whole, and the fresh directory a run is given.
#pragma once

#include <filesystem>
#include <string>

namespace check {

// Reads or writes a whole file, byte for byte; failing, throws
// std::runtime_error naming the file.
std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes, whatever a run did to its modes.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace check
