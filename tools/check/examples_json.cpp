// readme-examples: the README's example sessions as JSON, for the web page's
// examples.html, read by the reader the checker and the tests use, so that
// the page shows the same sessions they run.
//
//   readme-examples README OUT
//
// OUT gets them in README order: [{ program, input, files: [[name, text]],
// numbersVary, sampleRoster, screen }], where screen is the block below
// "$ ./run NAME", the typed lines where they were typed. A session the
// reader cannot read is told on standard error, with status 1.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cases.hpp"
#include "scratch.hpp"
#include "text.hpp"

namespace {

std::string examples_json(const std::vector<check::Example>& examples) {
  std::string out = "[";
  for (const check::Example& e : examples) {
    const check::Case& c = e.session;
    std::string files;
    for (const auto& [name, text] : c.files) {
      if (!files.empty()) files += ", ";
      files += '[';
      files += check::json_string(name);
      files += ", ";
      files += check::json_string(text);
      files += ']';
    }
    out += out.size() == 1 ? "\n" : ",\n";
    out += " {\"program\": " + check::json_string(e.program) + ", \"input\": " + check::json_string(c.input) +
           ", \"files\": [" + files + "], \"numbersVary\": " + (c.numbers_vary ? "true" : "false") +
           ", \"sampleRoster\": " + (c.sample_roster ? "true" : "false") +
           ", \"screen\": " + check::json_string(e.screen) + "}";
  }
  return out + "\n]\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: readme-examples README OUT\n");
    return 2;
  }
  try {
    std::string error;
    const std::vector<check::Example> examples = check::read_examples(check::read_file(argv[1]), error);
    if (!error.empty()) {
      std::fprintf(stderr, "readme-examples: %s: %s\n", argv[1], error.c_str());
      return 1;
    }
    check::write_file(argv[2], examples_json(examples));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "readme-examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
