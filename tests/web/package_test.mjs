// The npm package as a user gets it: the tarball of "npm pack", installed
// into an empty project, plays a search under Node through each engine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Child, legalLine } from './uci_child.mjs';
import { wasmDir, webRequire } from './paths.mjs';

const { Chess } = webRequire('chess.js');
const StartFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

test('the packed package installs and searches through both engines', async () => {
  const scratch = mkdtempSync(join(tmpdir(), 'tessaran-package-'));
  try {
    const packed = JSON.parse(execFileSync('npm', ['pack', '--json', '--pack-destination', scratch, join(wasmDir, 'package')],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }))[0];
    assert.equal(packed.name, 'tessaran');
    const files = packed.files.map((f) => f.path).sort();
    for (const build of ['threads', 'single'])
      for (const file of ['tessaran.js', 'tessaran.wasm']) assert.ok(files.includes(`${build}/${file}`), files.join(' '));

    const app = join(scratch, 'app');
    execFileSync('mkdir', ['-p', app]);
    writeFileSync(join(app, 'package.json'), JSON.stringify({ name: 'app', private: true }));
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', join(scratch, packed.filename)],
      { cwd: app, stdio: ['ignore', 'pipe', 'pipe'] });
    const installed = JSON.parse(readFileSync(join(app, 'node_modules', 'tessaran', 'package.json'), 'utf8'));
    assert.equal(installed.license, 'GPL-3.0-or-later');

    // A search through the module's spawnEngine, in a program of the project.
    writeFileSync(join(app, 'search.js'), `
      const { spawnEngine } = require('tessaran');
      const engine = spawnEngine({ single: process.argv[2] === 'single', stdio: 'inherit' });
      engine.on('exit', (code) => process.exit(code));
    `);
    for (const build of ['threads', 'single']) {
      const e = new Child(process.execPath, [join(app, 'search.js'), build], { cwd: app });
      try {
        e.send('position startpos moves d2d4');
        e.send('go depth 10');
        const lines = await e.until((line) => line.startsWith('bestmove'), 60000);
        assert.ok(lines.some((line) => line.startsWith('info depth 10 ')), lines.join('\n'));
        assert.ok(legalLine(Chess, StartFen, ['d2d4', lines.at(-1).split(' ')[1]]), lines.at(-1));
        e.send('quit');
        assert.equal((await e.exited).code, 0);
      } finally {
        e.kill();
      }
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
