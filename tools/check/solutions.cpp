/*
 * Turns a directory of mixed files into a sorted list in which an entry carries either a command
 * to run or the problem that prevents it. find_solutions names and sorts the entries, settles
 * links to nothing and special files itself, and hands the rest to worker threads. Each worker
 * calls solution, which picks a route by the file's ending and its permissions, and calls build
 * for C and C++ sources. Workers share one counter and write to separate slots of the result, so
 * the sorted order survives whichever build ends first. how_to_run uses the same table of endings
 * but only composes advice.
 */
#include "solutions.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "process.hpp"

namespace fs = std::filesystem;

namespace check {

namespace {

enum class Kind { c, cpp, script };

// A source this checker knows: by its name's ending, as written.
struct Way {
  const char* ending;
  Kind kind;
  const char* tool;      // the compiler or interpreter
  const char* language;
};

const Way ways[] = {
    {".c", Kind::c, "cc", "C"},
    {".cpp", Kind::cpp, "c++", "C++"},
    {".cc", Kind::cpp, "c++", "C++"},
    {".py", Kind::script, "python3", "Python"},
    {".sh", Kind::script, "sh", "shell"},
    {".js", Kind::script, "node", "JavaScript"},
};

const Way* way_of(const std::string& file) {
  // Only the last ending counts, and case matters: "a.b.py" gives ".py", while "A.PY" matches no
  // row.
  const std::string ending = fs::path(file).extension().string();
  for (const Way& w : ways) {
    if (ending == w.ending) return &w;
  }
  return nullptr;
}

bool executable_file(const fs::path& p) {
  struct stat st {};
  // Directories carry execute permission too, so the regular-file test is needed. stat follows
  // links, so a link to a program passes.
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH, as between the colons of "/bin::/usr/bin", means the current
    // directory.
    if (executable_file(fs::path(dir.empty() ? "." : dir) / tool)) return true;
  }
  return false;
}

bool starts_with_hash_bang(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char two[2] = {};
  return in.read(two, 2) && two[0] == '#' && two[1] == '!';
}

// A file's name as a command's word: one starting with "-" would be taken
// for an option.
std::string as_word(const std::string& name) { return name.starts_with("-") ? "./" + name : name; }

// A word as a shell takes it: quoted when it holds anything but the
// characters that need no quoting.
std::string shell_word(const std::string& word) {
  // An empty word counts as not plain, since unquoted it would vanish from the command line; it
  // comes out as ''.
  const bool plain = !word.empty() && word.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/+-@%=:,") == std::string::npos;
  if (plain) return word;
  std::string q = "'";
  // A single quote can't stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting reopened: it's becomes 'it'\''s'.
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The line of a compiler's messages that tells why the build failed: its
// first error (a compile error, or the linker's missing definition), else
// its first line.
std::string first_error(const std::string& messages, int status) {
  std::istringstream lines(messages);
  std::string line, first;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (first.empty()) first = line;
    if (line.find("error") != std::string::npos || line.find("undefined reference") != std::string::npos)
      return line;
  }
  return first.empty() ? "the compiler exited with status " + std::to_string(status) : first;
}

// Builds `name` in `dir` into `out`; the problem, or "".
std::string build(const Way& w, const fs::path& dir, const std::string& name, const fs::path& out,
                  int limit_ms) {
  std::vector<std::string> argv;
  // The library follows the source because linkers may resolve names from left to right.
  if (w.kind == Kind::c) argv = {"cc", "-O2", "-o", out.string(), as_word(name), "-lm"};
  else argv = {"c++", "-std=c++17", "-O2", "-o", out.string(), as_word(name)};
  std::error_code ec;
  // A program left by an earlier build must go first, or the check for an executable at the end
  // could accept it as this build's result. A missing file is no error here.
  fs::remove(out, ec);
  // Its messages in English, with plain quotes.
  const Outcome o = run(argv, "", dir, limit_ms, {{"LC_ALL", "C"}});
  if (!o.exec_error.empty()) return o.exec_error;
  // Tested before the signal and the status, so a build that ran out of time is reported as such
  // whatever else the outcome holds.
  if (o.timed_out)
    return "did not build: the build took more than " + std::to_string(limit_ms / 1000) + " s";
  if (o.signal != 0) return "did not build: " + std::string(w.tool) + " was killed by signal " + std::to_string(o.signal);
  if (o.status != 0) return "did not build: " + first_error(o.err, o.status);
  if (!executable_file(out)) return "did not build: " + std::string(w.tool) + " made no program";
  return "";
}

Solution solution(const fs::path& dir, const std::string& name, const fs::path& build_dir,
                  int limit_ms) {
  Solution s{name, {}, ""};
  const fs::path file = dir / name;
  const std::string path = file.string();
  const Way* w = way_of(name);
  const bool executable = executable_file(file);
  // A program with no known ending may be executable yet unreadable and still run; a known source
  // must be read by its compiler or interpreter.
  if (access(file.c_str(), R_OK) != 0 && (w != nullptr || !executable)) {
    s.problem = "cannot be read";
    return s;
  }
  if (w == nullptr) {
    if (executable) s.command = {path};
    else s.problem = "neither executable nor a source this checker can run (.c .cpp .cc .py .sh .js)";
    return s;
  }
  // Comes before the PATH lookup, so a script that names its own interpreter doesn't depend on the
  // table's tool being installed.
  if (w->kind == Kind::script && executable && starts_with_hash_bang(file)) {
    s.command = {path};
    return s;
  }
  if (!on_path(w->tool)) {
    s.problem = std::string(w->tool) + " is not on this machine (it " +
                (w->kind == Kind::script ? "runs " : "builds ") + w->ending + " files)";
    return s;
  }
  if (w->kind == Kind::script) {
    s.command = {w->tool, path};
    return s;
  }
  // The whole name is kept, so x.c and x.cpp build to x.c.out and x.cpp.out and can't overwrite
  // each other, even when built at once.
  const fs::path out = build_dir / (name + ".out");
  s.problem = build(*w, dir, name, out, limit_ms);
  if (s.problem.empty()) s.command = {out.string()};
  return s;
}

}  // namespace

bool natural_less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Runs of digits by their value: their length without leading zeros,
      // then their digits.
      std::size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      std::size_t ae = ai, be = bj;
      while (ae < a.size() && digit(a[ae])) ++ae;
      while (be < b.size() && digit(b[be])) ++be;
      // Without leading zeros, the longer run is the larger number: s2 against s10 compares 1
      // digit with 2. No conversion to an integer takes place, so long runs can't overflow.
      if (ae - ai != be - bj) return ae - ai < be - bj;
      const int c = a.compare(ai, ae - ai, b, bj, be - bj);
      if (c != 0) return c < 0;
      i = ae;
      j = be;
      continue;
    }
    // Compared as unsigned, so bytes of 0x80 and up, as in UTF-8 letters, sort after ASCII even
    // where char is signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  // At least one name is used up here, and the one with less left comes first: s1 before s1b.
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;  // (names that differ in leading zeros alone: in byte order)
}

std::vector<Solution> find_solutions(const fs::path& dir, const fs::path& build_dir, int build_limit_ms,
                                     int jobs) {
  const fs::path from = fs::absolute(dir).lexically_normal();
  std::error_code ec;
  std::vector<std::string> names;
  // Stepping with increment(ec) puts a read failure in ec instead of throwing; the loop then stops
  // and the error is raised below.
  for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind_ec;
    // A separate error code keeps trouble with one entry from ending the whole listing.
    if (name.starts_with(".") || it->is_directory(kind_ec)) continue;
    names.push_back(name);
  }
  if (ec) throw std::runtime_error("cannot read the directory " + dir.string() + ": " + ec.message());
  std::sort(names.begin(), names.end(), natural_less);

  const fs::path to = fs::absolute(build_dir).lexically_normal();
  // Sized before any thread starts: workers assign to distinct elements and the vector never
  // grows, so no lock is needed.
  std::vector<Solution> found(names.size());
  std::vector<std::size_t> to_look_at;
  bool made = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const fs::path file = from / name;
    std::error_code kind_ec;
    const fs::file_status st = fs::status(file, kind_ec);
    if (!fs::exists(st)) {
      found[i] = {name, {}, "a link to nothing"};
      continue;
    }
    // Keeps pipes and the like from being opened later, where a read could block.
    if (!fs::is_regular_file(st)) {
      found[i] = {name, {}, "not a regular file"};
      continue;
    }
    const Way* w = way_of(name);
    // Made only once a source needs building, and before the workers start; a directory of scripts
    // alone creates none.
    if (!made && w != nullptr && w->kind != Kind::script) {
      fs::create_directories(to, ec);
      if (ec) throw std::runtime_error("cannot make the directory " + to.string() + ": " + ec.message());
      made = true;
    }
    to_look_at.push_back(i);
  }
  // The builds, `jobs` at a time.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Each fetch of the counter yields a different index, so no file is taken twice, and a worker
    // stops once its index passes the end.
    for (std::size_t k = next++; k < to_look_at.size(); k = next++)
      found[to_look_at[k]] = solution(from, names[to_look_at[k]], to, build_limit_ms);
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread works too: 4 jobs and 10 files start 3 threads, and 1
  // job starts none.
  for (int t = 1; t < std::min<int>(jobs, static_cast<int>(to_look_at.size())); ++t) threads.emplace_back(work);
  work();
  // The workers hold references to this function's locals, so all must finish before it returns.
  for (std::thread& t : threads) t.join();
  return found;
}

std::string how_to_run(const std::string& file) {
  const Way* w = way_of(file);
  if (w == nullptr) return "";
  if (w->kind == Kind::script)
    return file + ": run it with its interpreter: " + w->tool + " " + shell_word(as_word(file));
  const std::string out = fs::path(file).replace_extension().string();
  // A shell looks up a word without a slash in PATH, so divscan becomes ./divscan, while
  // sub/divscan stays as it is.
  const std::string run = out.find('/') == std::string::npos ? "./" + out : out;
  return file + " is a " + w->language + " source: build it first, e.g. " +
         (w->kind == Kind::c ? "cc" : "c++ -std=c++17") + " -o " + shell_word(as_word(out)) + " " +
         shell_word(as_word(file)) + ", and check " + shell_word(run);
}

}  // namespace check
