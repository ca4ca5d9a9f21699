// Helpers for the files a test sets up and checks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

namespace suite {

// The names in a scratch directory, sorted, to check what a run created.
inline std::vector<std::string> listing(const suite::Scratch& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every byte value, 0x00 and 0xFF included, with line breaks among them.
inline std::string all_bytes() {
  std::string bytes;
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace suite
