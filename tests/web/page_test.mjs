// The analysis page in Debian's chromium, headless, served both ways: with
// the isolation headers it runs the threaded engine on two threads or more,
// without them the single-threaded one. In each: a FEN set and analysed to
// depth 12, its lines legal and the bars moved, five moves played against
// the engine, and a screenshot (in build/web-test) with the test's output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Child, legalLine } from './uci_child.mjs';
import { pageDir, sourceDir, webDir, webRequire } from './paths.mjs';

const { Chess } = webRequire('chess.js');
const { chromium } = webRequire('playwright-core');
const shotDir = join(sourceDir, 'build', 'web-test');
// Black has given up a knight: the bars lean to White.
const TestFen = 'rnbqkb1r/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3';

// A Polyglot book of one record: the start position (its published key), e2e4.
const BookBytes = [0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c, 0x03, 0x1c, 0x00, 0x01, 0, 0, 0, 0];

const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

async function withPage(isolated, body) {
  const server = new Child(process.execPath,
    [join(webDir, 'serve.mjs'), '--root', pageDir, ...(isolated ? [] : ['--no-isolation'])]);
  const profile = mkdtempSync(join(tmpdir(), 'tessaran-chromium-'));
  let context;
  try {
    const url = (await server.until((line) => line.startsWith('http://'), 10000)).at(-1).split(' ')[0];
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      chromiumSandbox: process.getuid() !== 0,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
      viewport: { width: 1200, height: 640 },
    });
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    // Offline: nothing may come from another host.
    const foreign = [];
    page.on('request', (r) => {
      if (!r.url().startsWith(url) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) foreign.push(r.url());
    });
    await body(page, url);
    assert.deepEqual(errors, []);
    assert.deepEqual(foreign, []);
  } finally {
    if (context) await context.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

const shown = (page) => page.evaluate(() => ({
  fill: parseFloat(document.getElementById('eval-fill').style.height),
  white: parseFloat(document.getElementById('wdl-white').style.width),
  depth: Number(document.getElementById('depth').dataset.depth || 0),
  lines: [...document.querySelectorAll('#lines .line')].map((l) => ({ fen: l.dataset.fen, uci: l.dataset.uci.split(' ') })),
}));

// Clicks a move on the board, White at the bottom.
async function clickMove(page, uci) {
  const box = await page.locator('#board').boundingBox();
  const size = box.width / 8;
  const at = (square) => ({
    x: box.x + (square.charCodeAt(0) - 97 + 0.5) * size,
    y: box.y + (8 - Number(square[1]) + 0.5) * size,
  });
  for (const square of [uci.slice(0, 2), uci.slice(2, 4)]) {
    const p = at(square);
    await page.mouse.click(p.x, p.y);
  }
}

for (const isolated of [true, false]) {
  const build = isolated ? 'threads' : 'single';
  test(`the page ${isolated ? 'with' : 'without'} the isolation headers runs the ${build} engine`, async () => {
    await withPage(isolated, async (page, url) => {
      await page.goto(url);
      await page.waitForFunction(() => window.tessaranTimings.firstInfo !== null, null, { timeout: 30000 });
      const firstInfo = await page.evaluate(() => window.tessaranTimings.firstInfo);
      const status = await page.locator('#status').evaluate((s) => ({ build: s.dataset.build, threads: Number(s.dataset.threads) }));
      console.log(`${build}: first "info depth" shown ${firstInfo.toFixed(0)} ms after navigation, ${status.threads} threads`);
      assert.equal(status.build, build);
      if (isolated) assert.ok(status.threads >= 2, `threads ${status.threads}`);
      else assert.equal(status.threads, 1);

      // Analysis of a FEN to depth 12: legal lines from it, and the bars lean to White.
      await page.waitForFunction(() => Number(document.getElementById('depth').dataset.depth) >= 8, null, { timeout: 30000 });
      const before = await shown(page);
      await page.fill('#fen', TestFen);
      await page.click('#set-fen');
      await page.waitForFunction(() => {
        const lines = [...document.querySelectorAll('#lines .line')];
        return lines.length === 3 && lines.every((l) => Number(l.dataset.depth) >= 12);
      }, null, { timeout: 60000 });
      const after = await shown(page);
      const nps = await page.locator('#nps').textContent();
      console.log(`${build}: depth ${after.depth} at ${nps} nodes per second`);
      assert.equal(after.lines.length, 3);
      for (const line of after.lines) {
        assert.equal(line.fen, TestFen);
        assert.ok(legalLine(Chess, TestFen, line.uci), line.uci.join(' '));
      }
      assert.ok(after.fill > 70 && after.fill > before.fill, `evaluation bar ${before.fill}% -> ${after.fill}%`);
      assert.ok(after.white > 50 && after.white > before.white, `win share ${before.white}% -> ${after.white}%`);
      mkdirSync(shotDir, { recursive: true });
      const analysisShot = join(shotDir, `analysis-${build}.png`);
      await page.screenshot({ path: analysisShot });
      console.log(`${build}: screenshot of the analysis ${analysisShot}`);

      // A book handed to a worker of the page's own as a file: its move is played.
      const answer = await page.evaluate(({ file, bytes }) => new Promise((resolve) => {
        const worker = new Worker(file);
        const lines = [];
        worker.onmessage = (e) => {
          lines.push(String(e.data));
          if (lines.at(-1).startsWith('bestmove')) {
            worker.terminate();
            resolve(lines);
          }
        };
        worker.postMessage({ file: '/openings.bin', data: new Uint8Array(bytes).buffer });
        worker.postMessage('setoption name Book File value /openings.bin');
        worker.postMessage('position startpos');
        worker.postMessage('go depth 1');
      }), { file: `engine/${build}/tessaran.js`, bytes: BookBytes });
      assert.ok(answer.includes('info string book move e2e4'), answer.join('\n'));
      assert.equal(answer.at(-1), 'bestmove e2e4');

      // Five moves against the engine at a rating (UCI_Elo), which answers each.
      assert.ok(await page.locator('#strength').isVisible());
      assert.equal(await page.inputValue('#elo'), '1500');
      await page.check('#play');
      for (let i = 0; i < 5; i++) {
        const fen = await page.inputValue('#fen');
        const count = Number(await page.locator('#moves').getAttribute('data-count'));
        const moves = new Chess(fen).moves({ verbose: true }).filter((m) => !m.promotion);
        const move = moves[(i * 7) % moves.length];
        await clickMove(page, move.from + move.to);
        await page.waitForFunction((n) => Number(document.getElementById('moves').dataset.count) >= n + 2
          || document.getElementById('result').textContent !== '', count, { timeout: 30000 });
        if (await page.locator('#result').textContent()) break;
      }
      const played = Number(await page.locator('#moves').getAttribute('data-count'));
      assert.ok(played >= 10 || (await page.locator('#result').textContent()) !== '', `moves played ${played}`);
      const shot = join(shotDir, `game-${build}.png`);
      await page.screenshot({ path: shot });
      console.log(`${build}: ${played} moves played, screenshot ${shot}`);
    });
  });
}
