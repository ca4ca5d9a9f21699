// Loading WebAssembly: a module compiled as it arrives, or, from a server
// that does not call it application/wasm, compiled from its bytes.

import { fetchOk } from './fetch-once.js';

// The compiled WebAssembly module at URL: a promise.
export async function compileWasm(url) {
  const response = await fetchOk(url);
  const copy = response.clone();
  return WebAssembly.compileStreaming(response)
    .catch(async () => WebAssembly.compile(await copy.arrayBuffer()));
}
