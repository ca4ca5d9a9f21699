// Runs a program with its address space capped, to see what it does when a
// node cannot be allocated. AddressSanitizer needs far more address space
// than any such cap, so a sanitized build skips these runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runner.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_MEMORY_LIMIT() GTEST_SKIP() << "no memory cap under AddressSanitizer"
#else
#define SKIP_WITHOUT_MEMORY_LIMIT() static_cast<void>(0)
#endif

namespace lists_test {

// About 12 MB of address space: enough to start, far too little for the
// input given.
inline suite::Result run_capped(const std::string& exe, const std::string& input,
                                const suite::Scratch& dir) {
  suite::Result r = suite::run_command({"/bin/sh", "-c", "ulimit -v 12000 && exec \"$0\"", exe},
                                       input, dir.path());
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  return r;
}

}  // namespace lists_test
