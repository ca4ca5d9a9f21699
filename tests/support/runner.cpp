#include "runner.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "process.hpp"
#include "text.hpp"

namespace suite {

void Scratch::write(const std::string& name, const std::string& bytes) const {
  write_file(path() / name, bytes);
}

std::string Scratch::read(const std::string& name) const { return read_file(path() / name); }

bool Scratch::exists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path() / name, ec));
}

std::vector<std::string> launch(const std::string& exe) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  if (exe.size() > 4 && exe.compare(exe.size() - 4, 4, ".exe") == 0) return {SUITE_WINE, exe};
#endif
#if defined(SUITE_WASM_PROGRAMS)
  if (exe.size() > 3 && exe.compare(exe.size() - 3, 3, ".js") == 0) return {SUITE_NODE, exe};
#endif
  return {exe};
}

namespace {

Result run_once(const std::vector<std::string>& words, const std::string& input,
                const std::filesystem::path& cwd, int limit_ms) {
  std::vector<std::string> argv = launch(words.at(0));
  argv.insert(argv.end(), words.begin() + 1, words.end());
  std::vector<std::pair<std::string, std::string>> env;
#if defined(SUITE_WINDOWS_PROGRAMS)
  env = {{"WINEPREFIX", SUITE_WINEPREFIX}, {"WINEDEBUG", "-all"}};
#endif
  const check::Outcome o = check::run(argv, input, cwd, limit_ms, env);
  Result r;
  r.timed_out = o.timed_out;
  r.status = o.timed_out ? 128 + SIGKILL : o.signal != 0 ? 128 + o.signal : o.status;
  r.out = o.out;
  r.err = o.exec_error.empty() ? o.err : o.exec_error + "\n" + o.err;
  return r;
}

}  // namespace

Result run_command(const std::vector<std::string>& words, const std::string& input,
                   const std::filesystem::path& cwd, int limit_ms) {
  Result r = run_once(words, input, cwd, limit_ms);
#if defined(SUITE_WINDOWS_PROGRAMS)
  // Now and then Wine's own process fails the C library's check as it ends,
  // after the program has run ("Inconsistency detected by ld.so", status
  // 127), and under load Wine now and then ends a run with status 1 before
  // the program prints a byte, saying nothing (a program of the suite that
  // exits with 1 always says why on standard error). Both are Wine's
  // failures, not the program's, so the run is made again.
  const auto wine_failed = [](const Result& got) {
    return (got.status == 127 && got.err.starts_with("Inconsistency detected by ld.so")) ||
           (got.status == 1 && got.out.empty() && got.err.empty());
  };
  for (int again = 0; again < 2 && wine_failed(r); ++again) {
    r = run_once(words, input, cwd, limit_ms);
  }
#endif
  return r;
}

std::string console(const std::string& text) {
#if defined(SUITE_WINDOWS_PROGRAMS)
  std::string native;
  for (const char c : text) {
    if (c == '\n') native += '\r';
    native += c;
  }
  return native;
#else
  return text;
#endif
}

Result run(const std::string& exe, const std::string& input, const Scratch& dir,
           int limit_ms) {
  Result r = run_command({exe}, input, dir.path(), limit_ms);
  const std::string what = std::filesystem::path(exe).filename().string() + " with input " +
                           check::quoted(input, check::Charset::utf8, false);
  EXPECT_FALSE(r.timed_out) << what << " did not end within " << limit_ms << " ms";
  EXPECT_EQ(r.status, 0) << what << " exited with status " << r.status;
  EXPECT_EQ(r.err, "") << what << " wrote to standard error";
  return r;
}

Result run(const std::string& exe, const std::string& input, int limit_ms) {
  Scratch dir;
  return run(exe, input, dir, limit_ms);
}

}  // namespace suite
