// Builds the analysis page into the folder given (default ../build/web):
// the bundled script, the page, its styles and the engines of the npm
// package (../build/wasm/package, from "make wasm"). Every file the page
// loads is in that folder.
import { build } from 'esbuild';
import { cpSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
mkdirSync(out, { recursive: true });
await build({
  entryPoints: [join(here, 'src', 'main.js')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  legalComments: 'eof',
  outfile: join(out, 'app.js'),
  logLevel: 'warning',
});
for (const file of ['index.html', 'style.css']) cpSync(join(here, file), join(out, file));
for (const file of ['chessground.base.css', 'chessground.brown.css', 'chessground.cburnett.css'])
  cpSync(join(here, 'node_modules', 'chessground', 'assets', file), join(out, file));
const pkg = join(here, '..', 'build', 'wasm', 'package');
for (const variant of ['threads', 'single'])
  cpSync(join(pkg, variant), join(out, 'engine', variant), { recursive: true });
