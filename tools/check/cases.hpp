// The cases of a program: the edge cases its tests check, kept in
// tests/cases/NAME.cases, and the sessions of the README's manual. The
// tests and the checker read them from there, the one list of them.
//
// A case list is UTF-8 text, a statement a line; "#" starts a comment line,
// and a line that starts with a blank goes on with the value of the line
// before it.
//   let NAME VALUE          names a value, for the values after it: $NAME
//   case GROUP: TITLE       starts a case; the tests take the cases of a
//                           group together
//   in VALUE                what the user types
//   out VALUE               what the program prints, line breaks as "\n"
//   file NAME VALUE         a file present before the run
//   dir NAME                a directory present before the run
//   link NAME TARGET        a symbolic link present before the run
//   sample roster           the sample hero roster is input.dat
//   after NAME VALUE        a file's whole content after the run
//   after text NAME VALUE   the same for a file written in text mode, whose
//                           line breaks are the platform's
//   absent NAME             no such file after the run
//   numbers vary            the numbers are random: any digits match
//   draws LOW to HIGH largest|smallest first
//                           once in a list, anywhere: the program draws
//                           random numbers from LOW to HIGH and prints them
//                           sorted, the largest or the smallest first; a
//                           list with a case whose numbers vary needs it
//   not on PLATFORM WHY     the case does not hold for the programs of
//                           PLATFORM (windows or wasm), for the reason WHY
//   choice open VALUE       the case holds the suite's own choice where the
//                           exercise leaves the behaviour open; VALUE says
//                           so in a few words, as a solution's author reads
//                           it ("a word where a number belongs: the
//                           exercise leaves it open; the suite refuses it")
//   choice mends VALUE      the case holds where the suite mends a fault of
//                           the classic version; VALUE names the fault and
//                           the mend
// A case without "choice" is the exercise's own rule: a solution that does
// what the exercise asks passes it. A choice's VALUE stays UTF-8.
// A VALUE is one or more parts, joined: a "quoted string" with the escapes
// \n \t \r \0 \\ \" and \xHH, a string followed by "* COUNT" for that many
// of it, or $NAME. The text of a string is turned into the program's
// character set; a \xHH escape is that byte as it stands. A NAME or TARGET
// is a word, or a quoted string.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text.hpp"

namespace check {

// Whose rule a case checks: the exercise's, or the suite's own choice where
// the exercise leaves the behaviour open, or where the suite mends a fault
// of the classic version.
enum class Rule { exercise, open, mends };

// "open" or "mends" as a case list writes it; "" for the exercise's.
const char* rule_word(Rule r);

struct After {
  std::string name;
  std::string bytes;
  bool text = false;    // written in text mode
  bool absent = false;  // the file must not be there
};

struct Case {
  std::string group;  // "" for a README session
  std::string title;
  int line = 0;       // where it starts in its file
  std::string input;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> dirs;
  std::vector<std::pair<std::string, std::string>> links;  // name, target
  bool sample_roster = false;
  bool has_out = false;
  std::string out;
  std::vector<After> after;
  bool numbers_vary = false;
  std::vector<std::pair<std::string, std::string>> not_on;  // platform, why
  Rule rule = Rule::exercise;
  std::string why;  // for a choice of the suite's: which, in UTF-8
};

// What a program that draws random numbers draws, and how it sorts them.
struct Draws {
  long long low = 0, high = 0;
  bool descending = false;  // the largest first
};

// A case list read whole: its cases, and what its program draws when it
// draws random numbers.
struct CaseList {
  std::vector<Case> cases;
  std::optional<Draws> draws;
};

// The cases of a case list, its text in `charset`. A line that cannot be
// read is an error, told in `error` with its line number (the cases read
// up to it are returned).
CaseList read_case_list(const std::string& list, Charset charset, std::string& error);
std::vector<Case> read_cases(const std::string& list, Charset charset, std::string& error);

// Puts the case's files, directories and links into `dir`, and for
// "sample roster" the file `sample` as input.dat.
void prepare(const Case& c, const std::filesystem::path& dir, const std::filesystem::path& sample);

// The README's example sessions. Each is an HTML comment that opens with
// "<!-- example" followed by a fenced block whose first line is
// "$ ./run NAME". The comment's lines say what the session needs, as a
// case list does (input:, file NAME:, after NAME:, after text NAME:,
// numbers vary, sample roster, choice open:, choice mends:), with a colon
// after the keyword and one quoted string. The block shows the terminal: the program's output with
// the typed lines where they were typed. The session's `out` is that screen
// without the typed lines; a typed line not shown is an error. Every value
// stays UTF-8, as the README has it.
struct Example {
  std::string program;
  Case session;        // titled "README line N"
  std::string screen;  // the block below "$ ./run NAME", typed lines and all
};
std::vector<Example> read_examples(const std::string& readme, std::string& error);

}  // namespace check
