// Runs a command the way a user meets it: given standard-input bytes, in a
// given directory, under a time limit, its output and errors kept apart.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace check {

struct Outcome {
  int status = -1;          // exit status, when it exited
  int signal = 0;           // the signal that killed it, or 0
  bool timed_out = false;   // killed at the time limit
  bool too_much = false;    // killed for printing more than it may
  std::string exec_error;   // why it could not be started, or ""
  std::string out;          // standard output, as bytes
  std::string err;          // standard error, as bytes
};

// Runs argv (argv[0] a path, or a name looked up in PATH) in `cwd` with
// `input` on standard input and `env` added to the environment. A command
// still running after `limit_ms`, or that has printed more than
// `max_output` bytes, is killed, with all it started.
Outcome run(const std::vector<std::string>& argv, const std::string& input,
            const std::filesystem::path& cwd, int limit_ms,
            const std::vector<std::pair<std::string, std::string>>& env = {},
            std::size_t max_output = std::size_t{1} << 30);

// Stops every command that run() is running, in every thread, with all they
// started, and lets no new one start: for a handler of SIGINT or SIGTERM
// (it only calls async-signal-safe functions). Each run() then returns as
// killed by SIGKILL.
void stop_all_runs();

// Whether stop_all_runs() was called.
bool runs_stopped();

}  // namespace check
