// A static web server for the site, on the loopback address only.
//
//   node serve.js SITE_DIR [PORT]
//
// serves SITE_DIR at http://127.0.0.1:PORT/ (PORT 0, the default, takes a
// free port) and prints that address as its first line. It needs no special
// headers: the page works from any static host. Used by ./run --web and by
// the browser test, which imports serve() from here.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// Starts the server; resolves to it once it listens. HEARD, if given, is
// called with the address of each request (the browser test counts what
// the site's worker fetches).
export function serve(root, port = 0, heard = null) {
  const top = path.resolve(root);
  const server = http.createServer((request, response) => {
    heard?.(request.url);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(top, '.' + name);
    if (file !== top && !file.startsWith(top + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, port = '0'] = process.argv.slice(2);
  if (!root || !/^\d+$/.test(port) || !fs.existsSync(path.join(root, 'index.html'))) {
    process.stderr.write('usage: node serve.js SITE_DIR [PORT]   (SITE_DIR holds index.html)\n');
    process.exit(2);
  }
  serve(root, Number(port)).then((server) => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    process.stderr.write(`cannot serve on port ${port}: ${error.message}\n`);
    process.exit(1);
  });
}
