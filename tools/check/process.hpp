// Runs a command the way a user meets it: given standard-input bytes, in a
// given directory, under a time limit, its output and errors kept apart.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "outcome.hpp"

namespace check {

// Runs argv (argv[0] a path, or a name looked up in PATH) in `cwd` with
// `input` on standard input and `env` added to the environment. A command
// still running after `limit_ms`, or that has printed more than
// `max_output` bytes, is killed, with all it started. So is one whose
// `cancel` becomes true while it runs (it then returns as killed by
// SIGKILL): a run whose result is no longer wanted. Runs may be made from
// several threads at once.
Outcome run(const std::vector<std::string>& argv, const std::string& input,
            const std::filesystem::path& cwd, int limit_ms,
            const std::vector<std::pair<std::string, std::string>>& env = {},
            std::size_t max_output = std::size_t{1} << 30,
            const std::atomic<bool>* cancel = nullptr);

// The most runs that stop_all_runs() can stop at once: a check runs no more
// at a time.
inline constexpr int max_parallel_runs = 256;

// Stops every command that run() is running, in every thread, with all they
// started, and lets no new one start: for a handler of SIGINT or SIGTERM
// (it only calls async-signal-safe functions). Each run() then returns as
// killed by SIGKILL.
void stop_all_runs();

// Whether stop_all_runs() was called.
bool runs_stopped();

}  // namespace check
