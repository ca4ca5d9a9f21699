// What the step-giving build tells the worker as the program runs. The
// program's own objects are compiled with -finstrument-functions, which calls
// the first two hooks at the start and the end of each of their functions,
// and with -fsanitize-coverage=trace-pc-guard, which calls the third at the
// start of each of their basic blocks (a branch taken, each turn of a loop).
// malloc and free are replaced here by the heap's own, each block told with
// its size; the programs ask for memory only through them (operator new
// too: worker/glue/new_delete.cpp).
//
// A call is told with the stack pointer as the called function left it: at
// -O0 that is its frame's base, where its parameters and locals are kept
// (the worker reads them there). The hooks are compiled optimised, without the
// instrumentation, so that they keep no frame of their own on that stack and
// are never told of themselves.
#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstddef>
#include <cstdint>

namespace {

EM_JS(void, tell_call, (int entering, void* code, std::uintptr_t frame), {
  if (Module['onCall']) Module['onCall'](entering, code, frame >>> 0);
});

EM_JS(void, tell_branch, (std::uint32_t block), {
  if (Module['onBranch']) Module['onBranch'](block >>> 0);
});

// The numbers the worker reads them by: heapEvent in web/shared/protocol.js.
enum heap_event { allocated = 0, released = 1 };

EM_JS(void, tell_heap, (int event, void* address, std::size_t size), {
  if (Module['onHeap']) Module['onHeap'](event, address >>> 0, size >>> 0);
});

// The basic blocks counted from 1 as the program starts, each by its guard.
std::uint32_t blocks = 0;

}  // namespace

extern "C" {

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* code, void*) {
  tell_call(1, code, emscripten_stack_get_current());
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* code, void*) {
  tell_call(0, code, emscripten_stack_get_current());
}

__attribute__((no_instrument_function)) void __sanitizer_cov_trace_pc_guard_init(std::uint32_t* start,
                                                                                std::uint32_t* stop) {
  for (std::uint32_t* guard = start; guard < stop; ++guard) {
    if (*guard == 0) *guard = ++blocks;
  }
}

__attribute__((no_instrument_function)) void __sanitizer_cov_trace_pc_guard(std::uint32_t* guard) {
  tell_branch(*guard);
}

// The heap's own functions, under the names this runtime keeps for them.
void* emscripten_builtin_malloc(std::size_t size);
void emscripten_builtin_free(void* block);

__attribute__((no_instrument_function)) void* malloc(std::size_t size) {
  void* block = emscripten_builtin_malloc(size);
  if (block != nullptr) tell_heap(allocated, block, size);
  return block;
}

__attribute__((no_instrument_function)) void free(void* block) {
  if (block != nullptr) tell_heap(released, block, 0);
  emscripten_builtin_free(block);
}

}
