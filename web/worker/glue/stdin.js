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
  fd_read__deps: ['$terminalInput', '$SYSCALLS', '$FS', '$Asyncify'],
  fd_read__sig: 'iiiii',
  fd_read: function (fd, iov, iovcnt, pnum) {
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
      if (terminalInput.pending && Asyncify.state !== Asyncify.State.Rewinding) {
        return give(terminalInput.pending);
      }
      return Asyncify.handleSleep(function (wakeUp) {
        Module['readInput']().then(function (bytes) {
          wakeUp(give(bytes));
        });
      });
    }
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
