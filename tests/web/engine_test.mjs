// The WebAssembly engines under Node, as a GUI or match runner drives them
// over standard input and output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpus } from 'node:os';
import { Child, legalLine } from './uci_child.mjs';
import { Builds, Signature, engineFile, webRequire } from './paths.mjs';

const { Chess } = webRequire('chess.js');
const StartFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

function engine(build, args = []) {
  return new Child(process.execPath, [engineFile(build), ...args]);
}

for (const build of Builds) {
  test(`${build}: bench counts the signature's nodes`, async () => {
    const e = engine(build, ['bench']);
    const lines = await e.until((line) => / nodes \d+ nps$/.test(line), 120000);
    assert.equal(lines.at(-1).split(' ')[0], Signature, lines.at(-1));
    assert.equal((await e.exited).code, 0);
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
