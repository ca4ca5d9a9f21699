// Standard output line by line, as a console's is, before main: each line
// is written when it ends, and what is left of one (a prompt with no line
// break) when the program reads standard input (stdin.js flushes it
// first), when its buffer fills and when the program ends. The console of a
// WebAssembly program is no terminal to the C library, which would
// otherwise hold everything until its buffer fills; written unbuffered, a
// program that prints much makes one write for each printf.
#include <emscripten/emscripten.h>

#include <cstdio>

// What is left of the output written, for stdin.js before a read.
extern "C" EMSCRIPTEN_KEEPALIVE void suite_flush_output() { std::fflush(stdout); }

namespace {

struct line_buffered_output {
  line_buffered_output() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }
};

const line_buffered_output line_buffered;

}  // namespace
