// One run of a person's own program, compiled in the page (worker/
// compile-worker.js) to WebAssembly for WASI (wasm32-wasip1), in a Web
// Worker of its own, so that the page stays free however long it computes
// and can stop it at any moment by ending the worker. It speaks the
// messages of a program's worker (shared/protocol.js toWorker and toPage,
// as worker/program-worker.js), so that the page drives both alike; WASI is
// @bjorn3/browser_wasi_shim's, with standard input and output, the file
// names and the limits of the page's own.
//
// Standard input: where the browser has JSPI (WebAssembly.Suspending), a
// read suspends the program until the page sends the line ('read', then
// 'input'), as in a console. Where it has not, a WebAssembly program cannot
// wait for a message, so the worker asks for every line first ('read'
// again and again until the end of input) and only then starts the
// program, whose reads take what the page sent before: a check's input
// given whole works the same, but a person typing sees the prompts only
// at the end.

import { File, Directory, Fd, PreopenDirectory, WASI, WASIProcExit, wasi } from '@bjorn3/browser_wasi_shim';
import { blockEvent, chainLimits, heapEvent, outputLimit, toPage, toWorker } from '../shared/protocol.js';
import { ChainPictures } from './chain-pictures.js';
import { cappedModule } from './glue/own/memory.js';
import { ownFrames } from './own-pictures.js';
import { stepModule, stepRecorder } from './own-steps.js';
import { makeHeapBlocks } from './step-frames.js';

const home = '/work';

const post = (message, transfer = []) => self.postMessage(message, transfer);

const messageOf = (error) => String(error?.message || error);

const suspends = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';

// The program's output went past outputLimit: it is stopped there.
class OutputStopped extends Error {}

// What a fault of the program (a trap of WebAssembly, or the browser's
// stack overflowing) means, in words.
function crashWords(error) {
  const said = messageOf(error);
  const why = [
    [/out of bounds|out-of-bounds/i, 'out-of-bounds memory access'],
    [/unreachable/i, 'it stopped at a check: abort(), or undefined behaviour caught (an integer overflow, ' +
                     'an index outside its array, a null pointer)'],
    [/divide by zero|division by zero/i, 'integer division by zero'],
    [/integer overflow/i, 'integer overflow in a division'],
    [/call stack|too much recursion/i, 'its calls went too deep (a recursion that does not end?)'],
    [/indirect call|null function|signature mismatch/i, 'a call through a bad function pointer'],
    [/float unrepresentable|convert/i, 'a floating-point number out of an integer\'s range'],
  ].find(([pattern]) => pattern.test(said));
  const name = error?.constructor?.name || 'Error';
  return `the program crashed: ${why ? why[1] : 'a fault'} (${name}: ${said})`;
}

// The run: what 'load' brings, and what 'run' starts.
function makeRun() {
  let gotProgram;
  const loaded = new Promise((resolve, reject) => {
    gotProgram = { resolve, reject };
  });
  loaded.catch(() => {});  // told when the run is asked for
  let charset = 'gbk';
  let stepping = false;
  let rawSteps = false;

  // Program NAME: WASM its bytes (an ArrayBuffer or a typed array), or a
  // WebAssembly.Module (which runs without the memory cap: the cap is set
  // in the module's bytes). CHARSET ('gbk' or 'utf8') names its files and
  // is the text its values are read in. With STEPS (bytes only), its runs
  // are pictured at each step (own-steps.js, own-pictures.js); with STEPS
  // 'raw', they tell the steps themselves.
  function load(name, wasm, withCharset, steps) {
    charset = withCharset === 'utf8' ? 'utf8' : 'gbk';
    stepping = Boolean(steps) && !(wasm instanceof WebAssembly.Module);
    rawSteps = stepping && steps === 'raw';
    if (wasm instanceof WebAssembly.Module || wasm instanceof ArrayBuffer || ArrayBuffer.isView(wasm)) {
      gotProgram.resolve(wasm);
    } else {
      gotProgram.reject(new Error(`no compiled program was given for ${name}`));
    }
  }

  // Standard output and standard error, sent at the end of each write, but
  // no more than four times in a sixtieth of a second: what comes faster is
  // gathered and sent with the next write after that, and always before
  // the program waits for a line, when it ends, and when 64 KiB have
  // gathered. A message for every write would flood the page's thread
  // while a program prints fast (program-worker.js, for the same reason);
  // the few messages of a burst let the lines written just before a long
  // computation (an endless loop, say) show at once. Nothing here can run
  // while the program computes.
  const out = new Uint8Array(65536);
  let outLength = 0;
  let outTotal = 0;
  let windowStart = -Infinity;
  let postsInWindow = 0;

  // The steps kept and not yet sent, sent with the output and every
  // stepBatch steps: at most chainLimits.steps kept, the rest counted
  // (COUNT, all of them).
  const stepBatch = 8192;
  let recorder = null;
  let stepsSent = 0;
  let countSent = 0;
  function flushSteps() {
    if (recorder?.list && (stepsSent < recorder.list.length || recorder.count > countSent)) {
      const list = recorder.list.slice(stepsSent);
      stepsSent = recorder.list.length;
      countSent = recorder.count;
      post({ type: toPage.steps, list, count: recorder.count });
    }
  }

  // The pictures of the steps (chain-pictures.js, of the frames that
  // own-pictures.js keeps), sent as the steps are, and every stepBatch
  // steps while the program computes; ALL: every one, at the end.
  let pictures = null;
  let frames = null;
  let sinceSent = 0;
  let programMemory = null;
  const memoryBuffer = () => programMemory?.buffer ?? null;
  function flushPictures(all = false) {
    if (!pictures) return;
    sinceSent = 0;
    const list = pictures.drain(all);
    if (list.length > 0) post({ type: toPage.pictures, list });
  }

  function flushOutput(all = false) {
    flushSteps();
    if (outLength > 0) {
      const bytes = out.slice(0, outLength);
      outLength = 0;
      post({ type: toPage.output, bytes }, [bytes.buffer]);
    }
    flushPictures(all);
  }

  function wrote() {
    const now = performance.now();
    if (now - windowStart >= 1000 / 60) {
      windowStart = now;
      postsInWindow = 0;
    }
    if (postsInWindow < 4) {
      ++postsInWindow;
      flushOutput();
    }
  }

  function write(data) {
    const room = outputLimit - outTotal;
    const taken = data.length > room ? data.subarray(0, room) : data;
    for (let at = 0; at < taken.length;) {
      const part = Math.min(out.length - outLength, taken.length - at);
      out.set(taken.subarray(at, at + part), outLength);
      outLength += part;
      at += part;
      if (outLength === out.length) flushOutput();
    }
    outTotal += taken.length;
    if (pictures && taken.includes(10)) pictures.moment('line', memoryBuffer(), outTotal);
    if (taken.length < data.length) throw new OutputStopped();
    wrote();
  }

  // Standard input, output and error as the program sees them: character
  // devices, with the RIGHTS (wasi.RIGHTS_FD_READ or _WRITE) of each.
  class CharacterDevice extends Fd {
    constructor(rights) {
      super();
      this.rights = rights;
    }
    fd_fdstat_get() {
      const fdstat = new wasi.Fdstat(wasi.FILETYPE_CHARACTER_DEVICE, 0);
      fdstat.fs_rights_base = BigInt(this.rights);
      return { ret: 0, fdstat };
    }
    fd_filestat_get() {
      return { ret: 0, filestat: new wasi.Filestat(0n, wasi.FILETYPE_CHARACTER_DEVICE, 0n) };
    }
  }

  class Output extends CharacterDevice {
    constructor() {
      super(wasi.RIGHTS_FD_WRITE);
    }
    fd_write(data) {
      write(data);
      return { ret: 0, nwritten: data.byteLength };
    }
  }

  // Standard input: the lines the page sent, not yet read.
  let pending = new Uint8Array(0);
  let inputEnded = false;
  let reader = null;

  class Input extends CharacterDevice {
    constructor() {
      super(wasi.RIGHTS_FD_READ);
    }
    fd_read(size) {
      const data = pending.slice(0, size);
      pending = pending.subarray(data.length);
      return { ret: 0, data };
    }
  }

  function received(bytes) {
    if (!bytes || bytes.length === 0) {
      inputEnded = true;
    } else {
      const joined = new Uint8Array(pending.length + bytes.length);
      joined.set(pending);
      joined.set(bytes, pending.length);
      pending = joined;
    }
  }

  // A line from the page: a promise, resolved when 'input' comes.
  function askForLine() {
    flushOutput();
    post({ type: toPage.read });
    return new Promise((resolve) => {
      reader = resolve;
    });
  }

  // The working directory and the person's changes to it.
  let directory = null;
  let change = 0;
  const early = [];

  function changeFile(name, bytes) {
    if (bytes === null) directory.contents.delete(name);
    else directory.contents.set(name, new File(bytes));
  }

  const directoryFiles = () => [...directory.contents]
    .filter(([, entry]) => entry instanceof File)
    .map(([name, entry]) => [name, entry.data.slice()]);

  let over = false;
  function ended(status, error = null) {
    if (over) return;
    over = true;
    // (The last picture is where it stopped: a crash's frames are as its
    // last step left them.)
    if (pictures) pictures.block(blockEvent.end, 0, 0, memoryBuffer(), outTotal, error);
    flushOutput(true);
    post({ type: toPage.ended, status, error, files: directory ? directoryFiles() : [], change });
  }

  // The program's file names are its bytes read as its charset: a GBK
  // program's 成绩.txt is the same file as the suite's programs' (whose
  // names are GBK too, worker/glue/paths.js); bytes that are no text in it
  // are refused (EILSEQ), so that two such names never become one file.
  function pathReader(wasiHost) {
    const decoder = new TextDecoder(charset === 'utf8' ? 'utf-8' : 'gbk', { fatal: true });
    return (pointer, length) => {
      try {
        return decoder.decode(new Uint8Array(wasiHost.inst.exports.memory.buffer, pointer, length));
      } catch {
        return null;
      }
    };
  }

  // The WASI calls that take a path, with the path read by pathReader.
  function namedPaths(host) {
    const text = pathReader(host);
    const fds = host.fds;
    const view = () => new DataView(host.inst.exports.memory.buffer);
    return {
      path_open(fd, dirflags, pathPointer, pathLength, oflags, rightsBase, rightsInheriting, fdFlags, openedPointer) {
        const path = text(pathPointer, pathLength);
        if (path === null) return wasi.ERRNO_ILSEQ;
        if (!fds[fd]) return wasi.ERRNO_BADF;
        const { ret, fd_obj: opened } = fds[fd].path_open(dirflags, path, oflags, rightsBase, rightsInheriting, fdFlags);
        if (ret !== 0) return ret;
        fds.push(opened);
        view().setUint32(openedPointer, fds.length - 1, true);
        return 0;
      },
      path_filestat_get(fd, flags, pathPointer, pathLength, filestatPointer) {
        const path = text(pathPointer, pathLength);
        if (path === null) return wasi.ERRNO_ILSEQ;
        if (!fds[fd]) return wasi.ERRNO_BADF;
        const { ret, filestat } = fds[fd].path_filestat_get(flags, path);
        if (filestat) filestat.write_bytes(view(), filestatPointer);
        return ret;
      },
      path_unlink_file(fd, pathPointer, pathLength) {
        const path = text(pathPointer, pathLength);
        if (path === null) return wasi.ERRNO_ILSEQ;
        return fds[fd] ? fds[fd].path_unlink_file(path) : wasi.ERRNO_BADF;
      },
      path_create_directory(fd, pathPointer, pathLength) {
        const path = text(pathPointer, pathLength);
        if (path === null) return wasi.ERRNO_ILSEQ;
        return fds[fd] ? fds[fd].path_create_directory(path) : wasi.ERRNO_BADF;
      },
      path_remove_directory(fd, pathPointer, pathLength) {
        const path = text(pathPointer, pathLength);
        if (path === null) return wasi.ERRNO_ILSEQ;
        return fds[fd] ? fds[fd].path_remove_directory(path) : wasi.ERRNO_BADF;
      },
      path_rename(fd, oldPointer, oldLength, newFd, newPointer, newLength) {
        const from = text(oldPointer, oldLength);
        const to = text(newPointer, newLength);
        if (from === null || to === null) return wasi.ERRNO_ILSEQ;
        if (!fds[fd] || !fds[newFd]) return wasi.ERRNO_BADF;
        const { ret, inode_obj: inode } = fds[fd].path_unlink(from);
        if (!inode) return ret;
        const linked = fds[newFd].path_link(to, inode, true);
        if (linked !== 0) fds[fd].path_link(from, inode, true);
        return linked;
      },
    };
  }

  // Runs the program once in a directory of FILES ([name, bytes] pairs),
  // with at most MEMORY bytes (0: 2 GiB).
  async function run(files, memory) {
    let module;
    try {
      let program = await loaded;
      if (stepping) {
        const made = stepModule(program);
        if (made instanceof Error) throw new Error(`no steps can be given: ${made.message}`);
        if (rawSteps) {
          // (sent in batches of at most stepBatch while the program computes)
          recorder = stepRecorder(made, chainLimits.steps, () => {
            if (recorder.list.length - stepsSent >= stepBatch) flushSteps();
          });
          recorder.imports.heap = () => {};
        } else {
          // The heap's blocks (glue/own/heap.c tells them), and those of
          // a node type's size the chain's nodes.
          const blocks = makeHeapBlocks();
          const heap = { nodeAt: (address) => pictures.nodeAt(address), blockAt: blocks.blockAt, freedAt: blocks.freedAt };
          frames = ownFrames(program, made, charset, memoryBuffer, heap);
          pictures = ChainPictures(frames.layout, frames.now);
          if (frames.layout.types.length > 0) post({ type: toPage.layout, layout: frames.layout });
          recorder = {
            imports: {
              heap(event, address, size) {
                if (event === heapEvent.allocated) {
                  blocks.allocated(address >>> 0, size >>> 0);
                  pictures.block(blockEvent.made, address >>> 0, size >>> 0, memoryBuffer(), outTotal);
                } else {
                  pictures.block(blockEvent.freed, address >>> 0, 0, memoryBuffer(), outTotal);
                  blocks.released(address >>> 0);
                }
                if (++sinceSent >= stepBatch) flushPictures();
              },
              local: frames.local,
              at(id, sp) {
                const moment = frames.step(id, sp);
                if (moment === null) return;
                pictures.moment(moment, memoryBuffer(), outTotal);
                if (moment === 'return') frames.popped();
                if (++sinceSent >= stepBatch) flushPictures();
              },
            },
          };
        }
        program = made.bytes;
      }
      module = program instanceof WebAssembly.Module ? program
        : await WebAssembly.compile(cappedModule(program, memory ?? 0));
    } catch (error) {
      post({ type: toPage.failed, stage: 'load', error: messageOf(error) });
      return;
    }
    directory = new Directory(new Map((files ?? []).map(([name, bytes]) => [name, new File(bytes)])));
    for (const [name, bytes] of early.splice(0)) changeFile(name, bytes);
    const host = new WASI(['program'], [`PWD=${home}`], [new Input(), new Output(), new Output(),
                                                         new PreopenDirectory(home, directory.contents)],
                          { debug: false });
    // The shim's directory is made of the same map: the files the program
    // writes are in DIRECTORY.
    directory = host.fds[3].dir;
    const imports = { ...host.wasiImport, ...namedPaths(host) };
    const plainRead = imports.fd_read;
    // Each read of standard input is a moment pictured.
    const readStdin = (fd, ...rest) => {
      if (fd === 0) pictures?.moment('waits', memoryBuffer(), outTotal);
      return plainRead(fd, ...rest);
    };
    imports.fd_read = readStdin;
    if (suspends) {
      imports.fd_read = new WebAssembly.Suspending(async (fd, iovs, count, readPointer) => {
        if (fd === 0) pictures?.moment('waits', memoryBuffer(), outTotal);
        if (fd === 0 && pending.length === 0 && !inputEnded) {
          received(await askForLine());
        }
        return plainRead(fd, iovs, count, readPointer);
      });
    } else {
      while (!inputEnded) received(await askForLine());
    }
    let instance;
    try {
      instance = await WebAssembly.instantiate(module, {
        wasi_snapshot_preview1: imports, ...(recorder ? { steps: recorder.imports } : {}),
      });
    } catch (error) {
      post({ type: toPage.failed, stage: 'start', error: messageOf(error) });
      return;
    }
    host.inst = instance;
    programMemory = instance.exports.memory;
    if (pictures) post({ type: toPage.steps });
    post({ type: toPage.started });
    try {
      if (suspends) await WebAssembly.promising(instance.exports._start)();
      else instance.exports._start();
      ended(0);
    } catch (error) {
      if (error instanceof WASIProcExit) ended(error.code);
      else if (error instanceof OutputStopped) {
        ended(null, `it wrote more than ${outputLimit / 1024 / 1024} MiB, ` +
                    'the most a run may write');
      } else ended(null, crashWords(error));
    }
  }

  return {
    load,
    run,
    ended,
    input(bytes) {
      const resolve = reader;
      reader = null;
      if (resolve) resolve(bytes ?? null);
      else received(bytes);
    },
    file(name, bytes, count) {
      change = count;
      if (directory) changeFile(name, bytes);
      else early.push([name, bytes]);
    },
  };
}

const theRun = makeRun();

self.addEventListener('unhandledrejection', (event) => {
  event.preventDefault();
  theRun.ended(null, messageOf(event.reason));
});

self.onmessage = ({ data: message }) => {
  if (message.type === toWorker.load) {
    theRun.load(message.name, message.wasm, message.charset, message.steps);
  } else if (message.type === toWorker.run) {
    theRun.run(message.files, message.memory);
  } else if (message.type === toWorker.input) {
    theRun.input(message.bytes);
  } else if (message.type === toWorker.file) {
    theRun.file(message.name, message.bytes, message.change);
  }
};
