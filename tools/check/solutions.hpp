// The solutions in a teacher's directory, each with the command that runs
// it: an executable file as it is, a script with its interpreter, a C or
// C++ source built first. One that cannot be run is kept with the reason,
// so that the class's table lists it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace check {

struct Solution {
  std::string name;                  // the file's name in the directory
  std::vector<std::string> command;  // what runs it, its file given by full path
  std::string problem;               // why it cannot be checked, or ""
};

// The time a build of one source may take.
inline constexpr int default_build_limit_ms = 120000;

// Whether name A comes before B in the order a person reads them: runs of
// digits by their value (s2 before s10), the rest byte by byte.
bool natural_less(const std::string& a, const std::string& b);

// Each entry of `dir`, sorted by name, that is a file; hidden entries (a
// name starting with ".") and directories are passed over. A file runs:
//   .c              built: cc -O2 -o OUT FILE -lm
//   .cpp, .cc       built: c++ -std=c++17 -O2 -o OUT FILE
//   .py, .sh, .js   python3 FILE, sh FILE, node FILE; an executable script
//                   that starts with "#!" runs as itself, as its author said
//   executable      as itself
// Any other file is listed with its problem. The built programs go to
// `build_dir` (made when missing), as NAME.out; each build may take
// `build_limit_ms`, and `jobs` are built at a time. The compilers and
// interpreters are looked up in PATH.
std::vector<Solution> find_solutions(const std::filesystem::path& dir,
                                     const std::filesystem::path& build_dir,
                                     int build_limit_ms = default_build_limit_ms, int jobs = 1);

// For a PROGRAM given where an executable belongs that is a source this
// checker knows, how to check it instead:
//   "divscan.c is a C source: build it first, e.g. cc -o divscan divscan.c, and check ./divscan"
//   "x.py: run it with its interpreter: python3 x.py"
// "" for any other file.
std::string how_to_run(const std::string& file);

}  // namespace check
