// The C library's random numbers as the program under test draws them:
// srand(seed), then rand() again and again. A Linux program draws from this
// machine's C library; a WebAssembly program from its own C library, whose
// generator is a 64-bit linear congruential one, recomputed here. (The
// Windows C library's generator is not recomputed.)
#pragma once

#include <cstdint>
#include <cstdlib>

namespace suite {

class c_rand {
 public:
  explicit c_rand(unsigned seed) : state_(static_cast<std::uint64_t>(seed) - 1) {
#if !defined(SUITE_WASM_PROGRAMS)
    std::srand(seed);
#endif
  }

  int operator()() {
#if defined(SUITE_WASM_PROGRAMS)
    state_ = 6364136223846793005ULL * state_ + 1;
    return static_cast<int>(state_ >> 33);
#else
    return std::rand();
#endif
  }

 private:
  std::uint64_t state_;
};

}  // namespace suite
