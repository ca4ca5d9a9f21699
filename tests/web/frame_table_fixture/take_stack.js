// The test's import of the fixture: keeps the stack of each call.
mergeInto(LibraryManager.library, {
  take_stack: function () {
    globalThis.takenStacks.push(new Error().stack);
  },
});
