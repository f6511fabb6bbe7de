// The WebAssembly engines under Node, as a GUI or match runner drives them
// over standard input and output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { cpus, tmpdir } from 'node:os';
import { join } from 'node:path';
import { Child, legalLine } from './uci_child.mjs';
import { Builds, Signature, engineFile, webRequire } from './paths.mjs';

const { Chess } = webRequire('chess.js');
const StartFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

function engine(build, args = [], options = {}) {
  return new Child(process.execPath, [engineFile(build), ...args], options);
}

// A Polyglot book of one record: the start position (its published key), e2e4.
const BookBytes = Buffer.from([0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, 0x03, 0x1c, 0x00, 0x01, 0, 0, 0, 0]);

for (const build of Builds) {
  test(`${build}: bench counts the signature's nodes`, async () => {
    const e = engine(build, ['bench']);
    const lines = await e.until((line) => / nodes \d+ nps$/.test(line), 120000);
    assert.equal(lines.at(-1).split(' ')[0], Signature, lines.at(-1));
    assert.equal((await e.exited).code, 0);
  });

  test(`${build}: the book is read from the machine's files, by the path the shell means`, async () => {
    const dir = mkdtempSync(join(tmpdir(), 'tessaran-web-book-'));
    writeFileSync(join(dir, 'book.bin'), BookBytes);
    const e = engine(build, [], { cwd: dir });
    try {
      e.send('position startpos');
      e.send('go depth 1');
      const lines = await e.until((line) => line.startsWith('bestmove'));
      assert.ok(lines.includes('info string book move e2e4'), lines.join('\n'));
      e.send('quit');
      assert.equal((await e.exited).code, 0);
    } finally {
      e.kill();
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test(`${build}: a UCI session`, async () => {
    const e = engine(build);
    try {
      e.send('uci');
      const reply = await e.until((line) => line === 'uciok');
      const threads = reply.find((line) => line.startsWith('option name Threads '));
      const max = build === 'single' ? 1 : Math.min(64, cpus().length);
      assert.match(threads, new RegExp(` min 1 max ${max}$`));

      // Tablebases are the native engine's: one line says so.
      e.send('setoption name SyzygyPath value /tmp');
      e.send('isready');
      const notices = await e.until((line) => line === 'readyok');
      assert.equal(notices.filter((l) => l.startsWith('info string ')).length, 1, notices.join('\n'));
      assert.match(notices[0], /^info string Syzygy tables are not supported by the web engines/);
      e.send('setoption name SyzygyPath value <empty>');
      e.send('setoption name OwnBook value false');

      // A gigabyte of hash is given; four are more than the module can have,
      // and the table it had is kept.
      e.send('setoption name Hash value 1024');
      e.send('setoption name Threads value ' + (build === 'single' ? 1 : 2));
      e.send('position startpos');
      e.send('go depth 4');
      let lines = await e.until((line) => line.startsWith('bestmove'));
      assert.equal(lines.filter((l) => l.startsWith('info string')).length, 0, lines.join('\n'));
      e.send('setoption name Hash value 4096');
      e.send('go depth 4');
      lines = await e.until((line) => line.startsWith('bestmove'));
      assert.ok(lines.includes('info string Hash 4096 MB is more memory than the system can give; keeping the table of 1024 MB'),
        lines.join('\n'));

      // isready is answered during a search, and stop ends it.
      e.send('setoption name Hash value 32');
      e.send('position startpos moves e2e4');
      e.send('go infinite');
      await e.until((line) => line.startsWith('info depth 8 '));
      e.send('isready');
      lines = await e.until((line) => line === 'readyok' || line.startsWith('bestmove'));
      assert.equal(lines.at(-1), 'readyok');
      e.send('stop');
      lines = await e.until((line) => line.startsWith('bestmove'), 5000);
      const words = lines.at(-1).split(' ');
      assert.ok(legalLine(Chess, StartFen, ['e2e4', words[1], ...(words[2] === 'ponder' ? [words[3]] : [])]), lines.at(-1));

      e.send('quit');
      assert.equal((await e.exited).code, 0);
    } finally {
      e.kill();
    }
  });
}
