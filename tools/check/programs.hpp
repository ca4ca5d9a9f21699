// The suite's list of programs (the file "programs" at the top of the
// source tree): a program a line, as name, directory, language ("en", or
// "zh" for one whose text is Chinese in GBK) and what it does, separated by
// blanks. A line that starts with "#" is a comment; blank lines are
// skipped. The checker and the tests read it here, the build reads it in
// the top CMakeLists.txt.
#pragma once

#include <string>
#include <vector>

namespace check {

struct Program {
  std::string name;
  std::string dir;
  std::string lang;
  std::string summary;
};

// The programs of a list, in its order. A line without a name, a directory,
// a language of "en" or "zh" and a summary is an error, told in `error` with
// its line number (the programs read up to it are returned).
std::vector<Program> read_programs(const std::string& list, std::string& error);

}  // namespace check
