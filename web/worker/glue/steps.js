// The step-giving build's own runtime functions. -finstrument-functions
// passes each hook the address its function returns to, which this runtime
// can only find by reading the call stack, slowly, at every call; the hooks
// (worker/glue/steps.cpp) never use it, so it is not looked for.
mergeInto(LibraryManager.library, {
  emscripten_return_address__deps: [],
  emscripten_return_address: function (level) {
    return 0;
  },
});
