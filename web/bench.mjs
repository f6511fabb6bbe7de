// The engines' "bench" in headless chromium, for the speed table: each
// engine runs in a Web Worker of a page served with the isolation headers
// (the threaded one) and without them (the single-threaded one), and the
// benchmark's last line ("<nodes> nodes <nps> nps") is printed.
//
//     node web/bench.mjs [bench words...]     e.g. node web/bench.mjs bench 64 4 14
//
// Needs the page built (make web) and chromium on PATH.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(import.meta.url)('playwright-core');
const root = join(here, '..', 'build', 'web');
const words = process.argv.slice(2).length ? process.argv.slice(2) : ['bench'];
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

for (const [variant, isolated] of [['single', false], ['threads', true]]) {
  // A worker that starts the engine with the benchmark's words as its arguments.
  writeFileSync(join(root, 'engine', variant, 'bench-worker.js'),
    `self.Module = { arguments: ${JSON.stringify(words)}, mainScriptUrlOrBlob: 'tessaran.js' };\nimportScripts('tessaran.js');\n`);
  const server = spawn(process.execPath, [join(here, 'serve.mjs'), '--root', root, ...(isolated ? [] : ['--no-isolation'])]);
  const url = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).split(' ')[0])));
  const profile = mkdtempSync(join(tmpdir(), 'tessaran-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    // Any page of the server's origin does (this one is its "not found").
    await page.goto(url + 'engine/');
    const last = await page.evaluate((file) => new Promise((resolve) => {
      const worker = new Worker(file);
      worker.onerror = (e) => resolve('error: ' + e.message);
      worker.onmessage = (e) => { if (/ nodes \d+ nps$/.test(e.data)) resolve(e.data); };
    }), `/engine/${variant}/bench-worker.js`);
    console.log(`chromium ${variant} (crossOriginIsolated ${isolated}): ${last}`);
  } finally {
    await context.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}
