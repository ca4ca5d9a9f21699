// Standard output unbuffered, before main: a program's prompt (which has no
// line break) shows before the program waits for the line it asks for, and
// nothing is left unwritten when a run ends while it waits. The console of a
// WebAssembly program is no terminal to the C library, so it would otherwise
// hold everything until its buffer fills.
#include <cstdio>

namespace {

struct unbuffered_output {
  unbuffered_output() { std::setvbuf(stdout, nullptr, _IONBF, 0); }
};

const unbuffered_output unbuffered;

}  // namespace
