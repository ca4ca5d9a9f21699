// Runs a built program the way a user meets it: given standard-input bytes,
// in a scratch directory, under a time limit. Every run also checks that the
// program exited with status 0 and wrote nothing to standard error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.hpp"

// Skips a test, or the rest of one, that cannot hold for the Windows
// programs under Wine, saying why.
#if defined(SUITE_WINDOWS_PROGRAMS)
#define SKIP_FOR_WINDOWS_PROGRAMS(why) GTEST_SKIP() << why
#else
#define SKIP_FOR_WINDOWS_PROGRAMS(why) static_cast<void>(0)
#endif

// Skips a test, or the rest of one, that cannot hold for the WebAssembly
// programs under node, saying why.
#if defined(SUITE_WASM_PROGRAMS)
#define SKIP_FOR_WASM_PROGRAMS(why) GTEST_SKIP() << why
#else
#define SKIP_FOR_WASM_PROGRAMS(why) static_cast<void>(0)
#endif

namespace suite {

struct Result {
  int status = -1;   // exit status; 128 + signal number when killed
  bool timed_out = false;
  std::string out;   // standard output, as bytes
  std::string err;   // standard error, as bytes
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class Scratch : public check::Scratch {
 public:
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }

  // Writes or reads a file inside the directory, byte for byte.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
};

// Time limits are in milliseconds. (<chrono> is kept out of this header: its
// text cannot be compiled into GBK.)
inline constexpr int default_limit_ms = 60000;

// Runs `exe` with no arguments in `dir`, feeding it `input` on standard
// input. Adds a test failure unless the program ends within `limit` with
// exit status 0 and an empty standard error.
Result run(const std::string& exe, const std::string& input, const Scratch& dir,
           int limit_ms = default_limit_ms);

// The same in a scratch directory of its own.
Result run(const std::string& exe, const std::string& input,
           int limit_ms = default_limit_ms);

// The words that start a program under test: its path, behind Wine's for a
// Windows program and node's for a WebAssembly one. For commands that wrap
// a program in a shell.
std::vector<std::string> launch(const std::string& exe);

// Runs `argv` (argv[0] a path) with `input` and returns what it did,
// checking nothing: for tools that are not the programs under test. A
// Windows program (argv[0] ending in ".exe") runs under Wine, a WebAssembly
// one (".js") under node.
Result run_command(const std::vector<std::string>& argv, const std::string& input,
                   const std::filesystem::path& cwd,
                   int limit_ms = default_limit_ms);

// What `text` looks like when a program under test prints it to a pipe, or
// writes it to a file it opened in text mode: each "\n" is the platform's
// line break ("\r\n" for Windows programs). Expected console output is always
// written through this; the program's own bytes are never changed.
std::string console(const std::string& text);

// Reads or writes a whole file, byte for byte.
using check::read_file;
using check::write_file;

}  // namespace suite
