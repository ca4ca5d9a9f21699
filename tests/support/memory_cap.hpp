// Runs a program with its memory capped, to see what it does when an
// allocation fails. Without AddressSanitizer the cap is on the address space
// (ulimit -v). AddressSanitizer needs far more address space than any such
// cap, so under it the cap is on the size of one allocation instead: a test
// that depends on many small allocations failing skips there. node, too,
// needs far more than any cap: a WebAssembly program's own memory is capped
// instead, by the environment variable SUITE_WASM_MEMORY_MB
// (web/worker/glue/memory_cap.js). That memory starts at 16 MiB, of which
// 5 MiB is the stack, so a cap below 16 MiB keeps the program at that size,
// with about 11 MB for its allocations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER(why) GTEST_SKIP() << why
#else
#define SKIP_UNDER_ADDRESS_SANITIZER(why) static_cast<void>(0)
#endif

namespace suite {

// Runs `exe` in `dir` with `input`, its memory capped at `megabytes`, and
// checks, as run() does, status 0, no time-out and an empty standard error.
inline Result run_capped(const std::string& exe, const std::string& input, const Scratch& dir,
                         int megabytes) {
  const std::string cap = std::to_string(megabytes);
#if defined(SUITE_WASM_PROGRAMS)
  std::vector<std::string> words = {"/bin/sh", "-c", "SUITE_WASM_MEMORY_MB=$0 exec \"$@\"", cap};
  for (const std::string& word : launch(exe)) words.push_back(word);
  Result r = run_command(words, input, dir.path());
#else
  if (launch(exe).size() > 1) {
    // Wine itself needs far more memory than these caps.
    ADD_FAILURE() << "a Windows program cannot run under a memory cap; skip the test";
    return {};
  }
#if defined(__SANITIZE_ADDRESS__)
  Result r = run_command({"/bin/sh", "-c",
                          "ASAN_OPTIONS=\"$ASAN_OPTIONS:allocator_may_return_null=1:"
                          "max_allocation_size_mb=$1\" exec \"$0\"",
                          exe, cap},
                         input, dir.path());
  // The sanitizer's allocator reports the refused request on its own line;
  // the program itself writes nothing there.
  const std::string note = "WARNING: AddressSanitizer failed to allocate";
  if (r.err.find(note) != std::string::npos && r.err.find('\n') == r.err.size() - 1) r.err.clear();
#else
  Result r = run_command({"/bin/sh", "-c", "ulimit -v $(($1 * 1024)) && exec \"$0\"", exe, cap},
                         input, dir.path());
#endif
#endif
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  return r;
}

}  // namespace suite
