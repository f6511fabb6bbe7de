// A static server for the analysis page, on this machine's loopback only.
//
//     node serve.mjs [--root DIR] [--port N] [--no-isolation]
//
// By default it sends the two headers that make the page cross-origin
// isolated, so that it may run the threaded engine; with --no-isolation it
// sends neither and the page runs the single-threaded one. It prints the
// page's address on its first line; port 0 (the default) takes a free port.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(option('--root', join(here, '..', 'build', 'web')));
const port = Number(option('--port', '0'));
const isolated = !args.includes('--no-isolation');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.bin': 'application/octet-stream',
};

const server = createServer(async (request, response) => {
  const headers = { 'Cache-Control': 'no-store' };
  if (isolated) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403, headers).end();
    return;
  }
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const body = await readFile(file);
    headers['Content-Type'] = types[extname(file)] || 'application/octet-stream';
    response.writeHead(200, headers).end(body);
  } catch (e) {
    response.writeHead(404, headers).end('not found');
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/ ${isolated ? 'cross-origin isolated' : 'not isolated'}`);
});
