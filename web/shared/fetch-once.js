// Fetching from the site, each thing once a visit: what is fetched is kept
// as a promise under its key, and one that fails is forgotten, so that a
// later use tries again.

// The response to URL, or a failure "WHAT could not be loaded" when the site
// does not give it.
export async function fetchOk(url, what = url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${what} could not be loaded`);
  return response;
}

// A store of promises: once(KEY, MAKE) gives the promise kept for KEY, made
// by MAKE() the first time; a promise that fails is let go.
export function makeOnce() {
  const kept = new Map();
  return (key, make) => {
    if (!kept.has(key)) {
      const made = make();
      kept.set(key, made);
      made.catch(() => {
        if (kept.get(key) === made) kept.delete(key);
      });
    }
    return kept.get(key);
  };
}
