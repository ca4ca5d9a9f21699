// The step-giving build's calls and returns: the program's own objects are
// compiled with -finstrument-functions, which calls these two at the start
// and the end of each of their functions. Each is told to the worker
// (Module.onCall), which reads the call stack there and names the lines of
// the program's frames. Compiled without the instrumentation, and marked so
// besides, so that they are never told of themselves.
#include <emscripten.h>

namespace {

EM_JS(void, tell_call, (int entering, void* code), {
  if (Module['onCall']) Module['onCall'](entering, code);
});

}  // namespace

extern "C" {

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* code, void*) {
  tell_call(1, code);
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* code, void*) {
  tell_call(0, code);
}

}
