/*
 * Reads the list a line at a time and stops at the first bad one, so a caller tells failure by a
 * non-empty `error`, not by an empty result.
 */
#include "programs.hpp"

#include <sstream>

namespace check {

std::vector<Program> read_programs(const std::string& list, std::string& error) {
  error.clear();
  std::vector<Program> programs;
  std::istringstream in(list);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    std::istringstream words(line);
    Program p;
    // A missing field leaves the summary empty, so the one test below catches it.
    words >> p.name >> p.dir >> p.lang >> std::ws;
    std::getline(words, p.summary);
    if (p.summary.empty() || (p.lang != "en" && p.lang != "zh")) {
      error = "line " + std::to_string(number) + ": expected a name, a directory, en or zh and a summary: " + line;
      return programs;
    }
    programs.push_back(p);
  }
  return programs;
}

}  // namespace check
