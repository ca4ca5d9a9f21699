// The cases of a program's case list (tests/cases/NAME.cases), run as a user
// meets them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "runner.hpp"

namespace suite {

// The cases of `group` in the list of `program`, their text in the
// program's character set. A group with no case fails the test.
std::vector<check::Case> cases(const std::string& program, const std::string& group);

// Whether a case holds for the programs under test; when it does not, why.
bool applies(const check::Case& c, std::string& why);

// Puts the case's files, directories and links into `dir`.
void prepare(const check::Case& c, const Scratch& dir);

// Runs the case's program `exe` in `dir` and checks what it printed and the
// files it left, as the case says.
Result expect_case(const std::string& exe, const check::Case& c, const Scratch& dir);

// Hands each case of `group` that holds for the programs under test to
// `run`, with a scratch directory of its own prepared for it. A group that
// holds for none of them skips the test, saying why.
void for_each_case(const std::string& program, const std::string& group,
                   const std::function<void(const check::Case&, const Scratch&)>& run);

// Every case of `group`, each in a scratch directory of its own.
void expect_cases(const std::string& exe, const std::string& program, const std::string& group);

// The names a case's directory holds after its run: those the case puts
// there and those of the files it expects, in order.
std::vector<std::string> names_after(const check::Case& c);

}  // namespace suite
