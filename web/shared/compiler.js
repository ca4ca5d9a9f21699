// The page's C and C++ compiler (clang for WebAssembly, run by
// worker/compile-worker.js): its files, served by the site under compiler/
// (copied there by the build, web/build/copy-compiler.js, with files.json:
// { version, files: { NAME: SIZE } }), fetched only when a compile is first
// asked for, and kept for use offline in a cache of their own in the
// browser's Cache Storage, apart from the site's (the service worker's list
// leaves compiler/ out). The cache is written only once every file came
// whole, files.json last, so a cache that holds files.json holds them all.

export const compilerVersion = '22.0.0-git20695-13';
export const compilerCache = `compiler-${compilerVersion}`;
export const compilerFolder = 'compiler/';
export const compilerList = 'files.json';
export const compilerFiles = Object.freeze([
  'llvm.core.wasm', 'llvm.core2.wasm', 'llvm.core3.wasm', 'llvm.core4.wasm', 'llvm-resources.tar',
]);

// The address of the compiler's file NAME, as the cache keeps it, for a
// page or worker at BASE (its own address: the site's folder).
export const compilerAddress = (name, base = self.location.href) => new URL(`${compilerFolder}${name}`, base).href;

// Whether this browser keeps the compiler for use offline: a promise of
// true or false (false where there is no Cache Storage). Opens no cache
// that is not there.
export async function compilerKept(base = self.location.href) {
  try {
    if (!self.caches || !(await caches.has(compilerCache))) return false;
    const cache = await caches.open(compilerCache);
    const found = await Promise.all([compilerList, ...compilerFiles].map((name) => cache.match(compilerAddress(name, base))));
    return found.every(Boolean);
  } catch {
    return false;
  }
}
