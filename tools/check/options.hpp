// The checker's command line: the launcher's options, the exercise's NAME,
// the user's options and the command to check (or a folder of them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace check {

inline constexpr int default_timeout_s = 10;
inline constexpr int default_random = 30;

struct Options {
  // Given by the launcher.
  std::string reference, lists, readme, programs, sample, as = "suite-check";
  double reference_timeout_s = 120;  // the time the suite's own program may take
  // Given by the user.
  std::string name;
  double timeout_s = default_timeout_s;
  int random = default_random;
  std::uint64_t seed = 0;
  bool seed_given = false;
  bool utf8 = false;
  bool strict = false;
  int max_failures = 0;             // 0: no limit
  std::string only;                 // run only the cases whose title holds it
  std::string each;                 // check every solution in this folder
  std::vector<std::string> reports; // files to write the results to
  int jobs = 0;                     // cases run at a time; 0: as many as the machine has cores
  std::string record;               // a file for each case's runs, as JSON (for the web judge's tests)
  std::vector<std::string> command; // the program and its arguments
};

// Reads the command line; a usage error is told on standard error and ends
// the process with status 2, --help prints the usage and ends it with 0.
Options parse_options(int argc, char** argv);

[[noreturn]] void usage_error(const Options& o, const std::string& why);

// The names of `names` ordered by how close each is to `typed` (the
// fewest single-character changes first), as a "did you mean" list.
std::vector<std::string> closest_first(const std::string& typed, std::vector<std::string> names);

// PROGRAM as a path that works from any directory, or "" when it names no
// executable file, with `why` (and a hint where one helps: a program here
// named without ./, a source file that must be built or given to its
// interpreter).
std::string resolve_program(const std::string& program, std::string& why);

// The checked command made to work from the case's directory: an argument
// naming a file here is given by its full path. A script given to an
// interpreter that is not here is told in `why` (the command is then not
// usable).
std::vector<std::string> command_from_anywhere(std::vector<std::string> command, std::string& why);

}  // namespace check
