// The cases of a check, planned before anything runs: the README's
// sessions for the exercise, its tests' cases and the random sessions of a
// seed, each as the suite's program and as the checked one get it. Made from
// the suite's texts alone, so that the command line and the web page plan
// the same check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cases.hpp"

namespace check {

// A case, as the suite's program and as the checked one get it.
struct Pair {
  Case ours, theirs;
  std::string label;
};

struct PlanOptions {
  std::string name;       // the exercise
  std::uint64_t seed = 0;
  int random = 30;        // random sessions
  bool utf8 = false;      // the checked program's Chinese is UTF-8
  std::string only;       // only the cases whose label holds it, when not ""
};

// The suite's texts a plan is made from, each with the name an error gives it.
struct PlanSources {
  std::string readme, readme_name;  // the README and its sessions
  std::string list, list_name;      // tests/cases/NAME.cases
};

struct Plan {
  std::vector<Pair> pairs;     // the exercise's cases first, then the suite's choices
  std::size_t exercise_cases = 0;
  std::string header;          // "1 session from the README, 25 cases from its tests, ..."
  std::optional<Draws> draws;  // when the program draws random numbers, as its case list says
};

// The cases of a check of the exercise `o.name` (`chinese`: its text is
// Chinese in GBK). An error (a README or case list that cannot be read) is
// told in `error`, "NAME: why", and the plan is then empty.
Plan plan_check(const PlanOptions& o, bool chinese, const PlanSources& sources, std::string& error);

// The language of the program `name` in the suite's list of programs ("en",
// "zh"), or "" when there is none of that name (or the list cannot be read:
// told in `error`).
std::string program_language(const std::string& programs_list, const std::string& name, std::string& error);

// The sample roster as the checked program gets it: for a Chinese program
// checked in UTF-8, its names in UTF-8.
std::string theirs_roster(const std::string& sample, bool utf8, bool chinese);

// "3 cases", "1 case".
std::string plural(std::size_t n, const char* one, const char* many);

}  // namespace check
