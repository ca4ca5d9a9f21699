// Standard input from the page's terminal. The program's read of standard
// input waits, through Asyncify, for the next line the person enters: the
// page gives Module.readInput, which returns a promise of that line's bytes
// (GBK, with its line break), or of no bytes at the end of input (Ctrl-D).
// A line longer than the read takes is kept for the next read, which is
// answered from it at once; but not while Asyncify rewinds into the read
// that waited: that read's answer is the one wakeUp gave, and answering it
// afresh would leave the rewind unfinished. Every other file is read as
// usual.
//
// Before each read of standard input, the program's output is flushed (it is
// written line by line, line_buffered.cpp). In the node build, whose
// standard input is the real one, only that is done.
//
// After each write to standard output or standard error, Module.wrote() is
// called, if the page gives it, so that what a program writes can be shown
// while it goes on computing.
mergeInto(LibraryManager.library, {
  fd_write__deps: ['$SYSCALLS', '$FS'],
  fd_write__sig: 'iiiii',
  fd_write: function (fd, iov, iovcnt, pnum) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      HEAPU32[pnum >> 2] = SYSCALLS.doWritev(stream, iov, iovcnt);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    if ((fd === 1 || fd === 2) && Module['wrote']) Module['wrote']();
    return 0;
  },
  $terminalInput: { pending: null },
  fd_read__deps: ['$terminalInput', '$SYSCALLS', '$FS',
#if ASYNCIFY
                  '$Asyncify',
#endif
  ],
  fd_read__sig: 'iiiii',
  fd_read: function (fd, iov, iovcnt, pnum) {
#if ASYNCIFY
    // (A read that waited is entered again as Asyncify rewinds into it: no
    // call into the program then.)
    var rewinding = Asyncify.state === Asyncify.State.Rewinding;
#else
    var rewinding = false;
#endif
    // What the program has written is written before it reads its input,
    // as a console's line-buffered output is: a prompt shows first.
    if (fd === 0 && !rewinding && Module['_suite_flush_output']) Module['_suite_flush_output']();
#if ASYNCIFY
    function give(bytes) {
      var done = 0;
      for (var i = 0; i < iovcnt && done < bytes.length; ++i) {
        var ptr = HEAPU32[(iov + i * 8) >> 2];
        var len = HEAPU32[(iov + i * 8 + 4) >> 2];
        var n = Math.min(len, bytes.length - done);
        HEAPU8.set(bytes.subarray(done, done + n), ptr);
        done += n;
      }
      terminalInput.pending = done < bytes.length ? bytes.subarray(done) : null;
      HEAPU32[pnum >> 2] = done;
      return 0;
    }
    if (fd === 0 && Module['readInput']) {
      if (terminalInput.pending && !rewinding) {
        return give(terminalInput.pending);
      }
      return Asyncify.handleSleep(function (wakeUp) {
        Module['readInput']().then(function (bytes) {
          wakeUp(give(bytes));
        });
      });
    }
#endif
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      HEAPU32[pnum >> 2] = SYSCALLS.doReadv(stream, iov, iovcnt);
      return 0;
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
