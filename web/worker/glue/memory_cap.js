// The memory of one run, capped when the run starts: under node by the
// environment's SUITE_WASM_MEMORY_MB (megabytes), in the page by
// Module['maximumMemory'] (bytes). Growing the heap past the cap fails as
// growing past the build's maximum does: malloc returns null and the program
// says it is out of memory. A cap below the memory a program starts with
// (16 MiB) keeps it at that size. Below the cap, or without one, the heap
// grows as emscripten's own emscripten_resize_heap (library.js, with the
// default growth settings this build uses) grows it.
mergeInto(LibraryManager.library, {
  emscripten_resize_heap__deps: ['emscripten_get_heap_max', '$emscripten_realloc_buffer'],
  emscripten_resize_heap: function (requestedSize) {
    var oldSize = HEAPU8.length;
    requestedSize = requestedSize >>> 0;
#if ENVIRONMENT_MAY_BE_NODE
    var cap = ENVIRONMENT_IS_NODE ? process.env['SUITE_WASM_MEMORY_MB'] * 1048576 : Module['maximumMemory'];
#else
    var cap = Module['maximumMemory'];
#endif
    var maxHeapSize = _emscripten_get_heap_max();
    if (cap > 0 && cap < maxHeapSize) maxHeapSize = cap - cap % {{{ WASM_PAGE_SIZE }}};
    if (requestedSize > maxHeapSize) return false;
    var alignUp = (x, multiple) => x + (multiple - x % multiple) % multiple;
    // Grows to what is asked, or to a fifth more than the present size if
    // that is more (but no more than 96 MiB beyond what is asked); asks for
    // less growth beyond the request if that much cannot be had.
    for (var cutDown = 1; cutDown <= 4; cutDown *= 2) {
      var overGrownHeapSize = Math.min(oldSize * (1 + {{{ MEMORY_GROWTH_GEOMETRIC_STEP }}} / cutDown),
                                       requestedSize + {{{ MEMORY_GROWTH_GEOMETRIC_CAP }}});
      var newSize = Math.min(maxHeapSize, alignUp(Math.max(requestedSize, overGrownHeapSize), {{{ WASM_PAGE_SIZE }}}));
      if (emscripten_realloc_buffer(newSize)) return true;
    }
    return false;
  },
});
