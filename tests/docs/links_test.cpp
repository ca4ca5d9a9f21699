// The README and the developers' pages in docs/ link to each other's
// sections; a section moved or renamed must not leave a link to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

struct Link {
  int line;
  std::string target;
};

// The text with its fenced blocks blanked, line breaks kept (so that line
// numbers hold): a block's lines are shown as they are, never read as
// headings or links.
std::string outside_fences(const std::string& text) {
  std::string out;
  bool fenced = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const bool fence = line.rfind("```", 0) == 0;
    if (fence) fenced = !fenced;
    if (!fence && !fenced) out += line;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// The anchors of a file's headings, made as the site that shows the README
// makes them: lower case, each blank a hyphen, every other mark but hyphens
// and underscores left out (bytes beyond ASCII, the letters of other
// scripts, kept); a heading met again gets -1, -2, ... after it.
std::set<std::string> anchors(const std::string& text) {
  std::set<std::string> found;
  std::map<std::string, int> seen;
  std::size_t start = 0;
  const std::string body = outside_fences(text);
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    const std::string line = body.substr(start, end - start);
    start = end + 1;
    const std::size_t marks = line.find_first_not_of('#');
    if (marks == 0 || marks == std::string::npos || marks > 6 || line[marks] != ' ') continue;
    std::string anchor;
    for (const char c : line.substr(marks + 1)) {
      const auto u = static_cast<unsigned char>(c);
      if (c == ' ') anchor += '-';
      else if (c == '-' || c == '_' || u >= 0x80 || std::isalnum(u)) anchor += static_cast<char>(std::tolower(u));
    }
    const int times = seen[anchor]++;
    found.insert(times == 0 ? anchor : anchor + "-" + std::to_string(times));
  }
  return found;
}

// Every [text](target) outside fenced blocks, the text free to run over a
// line break; links to other sites are left out.
std::vector<Link> links(const std::string& text) {
  std::vector<Link> out;
  const std::string body = outside_fences(text);
  for (std::size_t open = body.find('['); open != std::string::npos; open = body.find('[', open + 1)) {
    const std::size_t close = body.find_first_of("[]", open + 1);
    if (close == std::string::npos || body[close] != ']' || close + 1 >= body.size() || body[close + 1] != '(')
      continue;
    const std::size_t end = body.find_first_of(")\n ", close + 2);
    if (end == std::string::npos || body[end] != ')') continue;
    std::string target = body.substr(close + 2, end - close - 2);
    if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
    const auto line = 1 + std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(open), '\n');
    out.push_back({static_cast<int>(line), target});
  }
  return out;
}

// What is wrong with the links of `file`, one line each: a file that is not
// there, or a heading that its file does not have.
std::vector<std::string> broken_links(const fs::path& file) {
  std::vector<std::string> wrong;
  for (const Link& link : links(suite::read_file(file.string()))) {
    const std::string where = file.filename().string() + " line " + std::to_string(link.line) + ": " + link.target;
    const std::size_t hash = link.target.find('#');
    const std::string name = link.target.substr(0, hash);
    const fs::path target = name.empty() ? file : file.parent_path() / name;
    if (!fs::exists(target)) {
      wrong.push_back(where + ": no such file");
      continue;
    }
    if (hash == std::string::npos) continue;
    if (!fs::is_regular_file(target) || !anchors(suite::read_file(target.string())).count(link.target.substr(hash + 1)))
      wrong.push_back(where + ": no such heading");
  }
  return wrong;
}

std::vector<fs::path> docs_pages() {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

TEST(Docs, EveryLinkOfTheReadmeAndOfDocsLeadsToItsFileAndHeading) {
  std::vector<fs::path> files = docs_pages();
  ASSERT_FALSE(files.empty());
  files.insert(files.begin(), fs::path(SOURCE_DIR) / "README.md");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(broken_links(file), std::vector<std::string>{});
  }
}

TEST(Docs, TheReadmeLeadsToEveryPageOfDocs) {
  const fs::path readme = fs::path(SOURCE_DIR) / "README.md";
  std::set<fs::path> reached;
  for (const Link& link : links(suite::read_file(readme.string())))
    reached.insert(fs::weakly_canonical(readme.parent_path() / link.target.substr(0, link.target.find('#'))));
  for (const fs::path& page : docs_pages())
    EXPECT_TRUE(reached.count(fs::weakly_canonical(page))) << page << " is not linked from the README";
}

// The checker itself, on a small tree: it finds a missing file and a missing
// heading, takes a heading only where it is one (not in a fenced block) and
// a link whose text runs over a line break, and leaves other sites alone.
TEST(Docs, ABrokenLinkIsFound) {
  suite::Scratch dir;
  fs::create_directory(dir / "docs");
  dir.write("docs/a.md",
            "# A page\n\n## The roster's table, in full\n\n## Twice\n\n## Twice\n\n```sh\n# not a heading\n```\n");
  dir.write("README.md",
            "# Top\n\n"
            "[fine](docs/a.md#the-rosters-table-in-full), [over\n"
            "two lines](docs/a.md#twice-1), [here](#top), [a page](docs/a.md), [away](https://example.org/#x)\n"
            "[gone](docs/b.md#top)\n"
            "[no heading](docs/a.md#not-a-heading) [nor here](#nowhere)\n"
            "```\n[in a block](docs/c.md)\n```\n");
  EXPECT_EQ(broken_links(dir / "README.md"),
            (std::vector<std::string>{"README.md line 5: docs/b.md#top: no such file",
                                      "README.md line 6: docs/a.md#not-a-heading: no such heading",
                                      "README.md line 6: #nowhere: no such heading"}));
}

}  // namespace
