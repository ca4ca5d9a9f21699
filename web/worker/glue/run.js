// Module.runProgram(): runs the program's main once and gives a promise of
// its exit status. While main waits for input it is unwound (Asyncify) and
// callMain returns early; the run then ends when the resumed main returns,
// and the runtime is ended here with its status, as exit() would, so that
// every file is flushed and closed. A program that ends by calling exit()
// reports its status through onExit.
Module['runProgram'] = function () {
  return new Promise(function (resolve, reject) {
    Module['onExit'] = resolve;
    Module['onAbort'] = function (what) {
      reject(new Error('the program stopped: ' + what));
    };
    try {
      callMain([]);
    } catch (e) {
      reject(e);
      return;
    }
    if (!Asyncify.currData) return;
    Asyncify.whenDone().then(function (status) {
      try {
        exit(status);
      } catch (e) {
        if (!(e instanceof ExitStatus)) reject(e);
      }
    }, function (e) {
      if (e instanceof ExitStatus) resolve(e.status);
      else reject(e);
    });
  });
};
