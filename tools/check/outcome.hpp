// What a run of a command gave: how it ended, and its output.
#pragma once

#include <string>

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

}  // namespace check
