// The compiler's package (@yowasp/clang) fetches its files with the fetch
// it finds when it is first evaluated, from beside its own script. This
// module, imported before it, puts a fetch of its own in their place: a
// file named in SERVED (its name to a function giving a promise of its
// Response) comes from there (the worker's cache, or the bytes just
// downloaded); anything else goes to the network as before (REAL_FETCH).

export const realFetch = self.fetch.bind(self);
export const served = new Map();

// (The browser's own fetch is replaced for the package, which takes no
// other; no module of ours hands another anything by it.)
Object.defineProperty(self, 'fetch', {
  configurable: true, writable: true,
  value: (input, init) => {
    const address = String(input instanceof Request ? input.url : input);
    const give = served.get(address.slice(address.lastIndexOf('/') + 1));
    return give ? give() : realFetch(input, init);
  },
});
