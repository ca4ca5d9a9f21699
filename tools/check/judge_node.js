// The judge as an ES module under node: emscripten's code for node calls
// require() and reads __dirname, which an ES module does not have, and
// would fetch its .wasm, which node's fetch cannot do from a file.
var require, __dirname;
if (typeof process == 'object' && typeof process.getBuiltinModule == 'function' && typeof window == 'undefined' &&
    typeof importScripts != 'function') {
  require = process.getBuiltinModule('module').createRequire(_scriptDir);
  __dirname = require('path').dirname(require('url').fileURLToPath(_scriptDir));
  if (!Module['wasmBinary']) Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'judge.wasm'));
}
