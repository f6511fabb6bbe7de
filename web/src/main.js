// The analysis page: a board, the engine's lines and bars, and a game
// against the engine.
import { Chessground } from 'chessground';
import { Chess } from 'chess.js';
import { Engine, parseInfo, whiteShare } from './uci.js';

const StartFen = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// The engine's time for a move of its own in a game.
const PlayMoveTime = 500;

const $ = (id) => document.getElementById(id);
const timings = (window.tessaranTimings = { firstInfo: null });

let game = new Chess();
let startFen = StartFen;
let playing = false; // a game against the engine, which has the other side
let humanColor = 'w';

const engine = new Engine();
// Searches asked to stop whose "bestmove" has not come yet: their lines are stale.
let staleSearches = 0;
let searching = false;
let engineName = 'Tessaran';
let threads = 1;
let engineReady = false; // the options are set: searches may start
let hasElo = false; // the engine plays at a chosen rating

const board = Chessground($('board'), {
  fen: game.fen(),
  movable: { free: false, color: 'white', showDests: true, events: { after: onBoardMove } },
  highlight: { lastMove: true, check: true },
  animation: { duration: 120 },
});

function legalDests(chess) {
  const dests = new Map();
  for (const m of chess.moves({ verbose: true })) {
    if (!dests.has(m.from)) dests.set(m.from, []);
    dests.get(m.from).push(m.to);
  }
  return dests;
}

function colorName(c) {
  return c === 'w' ? 'white' : 'black';
}

// The board, FEN box and move list as the game stands.
function showPosition() {
  const history = game.history({ verbose: true });
  const last = history[history.length - 1];
  const mayMove = !game.isGameOver() && (!playing || game.turn() === humanColor);
  board.set({
    fen: game.fen(),
    turnColor: colorName(game.turn()),
    lastMove: last ? [last.from, last.to] : undefined,
    check: game.inCheck(),
    movable: { color: mayMove ? colorName(game.turn()) : undefined, dests: mayMove ? legalDests(game) : new Map() },
  });
  board.setAutoShapes([]);
  $('fen').value = game.fen();
  const list = $('moves');
  list.textContent = '';
  history.forEach((move, i) => {
    const item = document.createElement('span');
    item.className = 'move';
    const number = Math.floor(i / 2) + 1;
    item.textContent = (move.color === 'w' ? `${number}. ` : i === 0 ? `${number}... ` : '') + move.san;
    list.appendChild(item);
  });
  list.dataset.count = String(history.length);
  $('result').textContent = game.isGameOver() ? gameResult() : '';
}

function gameResult() {
  if (game.isCheckmate()) return game.turn() === 'w' ? '0-1, Black mates' : '1-0, White mates';
  return '1/2-1/2, a draw';
}

// The moves from the position the engine is given: the FEN set and the game since.
function positionCommand() {
  const moves = game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  return `position fen ${startFen}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
}

function stopSearch() {
  if (searching) {
    staleSearches++;
    engine.send('stop');
    searching = false;
  }
}

function clearLines() {
  $('lines').textContent = '';
  $('depth').textContent = '-';
  $('nps').textContent = '-';
  $('nodes').textContent = '-';
}

// After every change of position: analyse it, or let the engine move in a game.
function think() {
  stopSearch();
  clearLines();
  if (!engineReady || game.isGameOver()) return;
  engine.send(`setoption name MultiPV value ${playing ? 1 : $('multipv').value}`);
  // A game may be played at a rating (UCI_Elo); analysis is at full strength.
  if (hasElo) {
    const elo = playing ? $('elo').value : '';
    engine.send(`setoption name UCI_LimitStrength value ${elo ? 'true' : 'false'}`);
    if (elo) engine.send(`setoption name UCI_Elo value ${elo}`);
  }
  engine.send(positionCommand());
  if (playing && game.turn() === humanColor) return;
  engine.send(playing ? `go movetime ${PlayMoveTime}` : 'go infinite');
  searching = true;
}

function onBoardMove(from, to) {
  const piece = game.get(from);
  const promotion = piece && piece.type === 'p' && (to[1] === '8' || to[1] === '1') ? 'q' : undefined;
  try {
    game.move({ from, to, promotion });
  } catch (e) {
    // The board offers legal moves only; keep the position as it was.
  }
  showPosition();
  think();
}

// The moves of a line in the notation people read, from the position searched.
function sanLine(uciMoves) {
  const replay = new Chess(game.fen());
  const out = [];
  for (const uci of uciMoves) {
    let move;
    try {
      move = replay.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch (e) {
      break;
    }
    const number = replay.moveNumber() - (move.color === 'b' ? 1 : 0);
    out.push(move.color === 'w' ? `${number}. ${move.san}` : out.length === 0 ? `${number}... ${move.san}` : move.san);
  }
  return out.join(' ');
}

function scoreText(score) {
  if (score.mate !== undefined) return `#${score.mate}`;
  const pawns = score.cp / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

function showInfo(info) {
  const white = game.turn() === 'w';
  const score = info.score && (white ? info.score : info.score.cp !== undefined ? { cp: -info.score.cp } : { mate: -info.score.mate });
  if (timings.firstInfo === null) timings.firstInfo = performance.now();
  $('depth').textContent = String(info.depth);
  $('depth').dataset.depth = String(info.depth);
  if (info.nps !== undefined) $('nps').textContent = info.nps.toLocaleString('en');
  if (info.nodes !== undefined) $('nodes').textContent = info.nodes.toLocaleString('en');
  let row = document.querySelector(`#lines .line[data-multipv="${info.multipv}"]`);
  if (!row) {
    row = document.createElement('div');
    row.className = 'line';
    row.dataset.multipv = String(info.multipv);
    const lines = $('lines');
    const after = [...lines.children].find((r) => Number(r.dataset.multipv) > info.multipv);
    lines.insertBefore(row, after || null);
  }
  row.dataset.uci = info.pv.join(' ');
  row.dataset.depth = String(info.depth);
  row.dataset.fen = game.fen();
  row.textContent = `${score ? scoreText(score) : ''}  ${sanLine(info.pv)}`;
  if (info.multipv !== 1 || !score) return;
  const share = whiteShare(score);
  $('eval-fill').style.height = `${share.toFixed(1)}%`;
  $('eval-text').textContent = scoreText(score);
  if (info.wdl) {
    const [w, d, l] = white ? info.wdl : [info.wdl[2], info.wdl[1], info.wdl[0]];
    $('wdl-white').style.width = `${w / 10}%`;
    $('wdl-draw').style.width = `${d / 10}%`;
    $('wdl-black').style.width = `${l / 10}%`;
    $('wdl-text').textContent = `W ${(w / 10).toFixed(1)}%  D ${(d / 10).toFixed(1)}%  L ${(l / 10).toFixed(1)}%`;
  }
  const best = info.pv[0];
  board.setAutoShapes([{ orig: best.slice(0, 2), dest: best.slice(2, 4), brush: 'paleBlue' }]);
}

function onBestmove(line) {
  if (staleSearches > 0) {
    staleSearches--;
    return;
  }
  searching = false;
  if (!playing || game.turn() === humanColor) return;
  const uci = line.split(/\s+/)[1];
  try {
    game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
  } catch (e) {
    $('status').textContent = `the engine answered ${uci}, which is not legal here`;
    return;
  }
  showPosition();
  think();
}

engine.onLine((line) => {
  if (line.startsWith('id name ')) {
    engineName = line.slice(8);
  } else if (line.startsWith('option name Threads ')) {
    const max = Number(line.split(' max ')[1]) || 1;
    // Two threads unless the user asks for more: the helpers spin while they
    // wait, which on a machine busy with other work costs more than it brings.
    threads = Math.max(1, Math.min(max, 2, navigator.hardwareConcurrency || 1));
    const select = $('threads');
    select.textContent = '';
    for (let n = 1; n <= max; n++) select.add(new Option(String(n), String(n), false, n === threads));
  } else if (line.startsWith('option name UCI_Elo ')) {
    hasElo = true;
    $('strength').hidden = false;
  } else if (line === 'uciok') {
    engine.send('setoption name UCI_ShowWDL value true');
    engine.send('setoption name Hash value 64');
    engine.send(`setoption name Threads value ${threads}`);
    engine.send('isready');
  } else if (line === 'readyok') {
    showStatus();
    if (!engineReady) {
      engineReady = true;
      think();
    }
  } else if (line.startsWith('bestmove')) {
    onBestmove(line);
  } else if (staleSearches === 0) {
    const info = parseInfo(line);
    if (info) showInfo(info);
  }
});

function showStatus() {
  const build = engine.build === 'threads' ? 'threaded engine' : 'single-threaded engine';
  $('status').textContent = `${engineName}, ${build}, ${threads} thread${threads > 1 ? 's' : ''}`;
  $('status').dataset.build = engine.build;
  $('status').dataset.threads = String(threads);
}

$('set-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim();
  let next;
  try {
    next = new Chess(fen);
  } catch (e) {
    $('result').textContent = `not a position: ${e.message}`;
    return;
  }
  game = next;
  startFen = game.fen();
  showPosition();
  think();
});

$('reset').addEventListener('click', () => {
  game = new Chess();
  startFen = StartFen;
  showPosition();
  think();
});

$('undo').addEventListener('click', () => {
  game.undo();
  if (playing && game.turn() !== humanColor) game.undo();
  showPosition();
  think();
});

$('multipv').addEventListener('change', () => think());

$('elo').addEventListener('change', () => {
  if (playing) think();
});

$('threads').addEventListener('change', () => {
  stopSearch();
  threads = Number($('threads').value);
  engine.send(`setoption name Threads value ${threads}`);
  showStatus();
  think();
});

$('play').addEventListener('change', () => {
  playing = $('play').checked;
  humanColor = game.turn();
  board.set({ orientation: colorName(humanColor) });
  showPosition();
  think();
});

engine.send('uci');
showPosition();
