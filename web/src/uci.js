// The engine in its Web Worker, and the reading of its "info" lines.

// The threaded engine where the page may share memory with its workers
// (served cross-origin isolated), the single-threaded one elsewhere.
export function engineBuild() {
  return self.crossOriginIsolated ? 'threads' : 'single';
}

export class Engine {
  constructor(base = 'engine') {
    this.build = engineBuild();
    this.listeners = [];
    this.worker = new Worker(`${base}/${this.build}/tessaran.js`);
    this.worker.onmessage = (event) => {
      for (const listener of this.listeners) listener(String(event.data));
    };
  }

  send(line) {
    this.worker.postMessage(line);
  }

  onLine(listener) {
    this.listeners.push(listener);
  }
}

// An "info" line with a principal variation: depth, multipv, score (cp or
// mate, from the side to move), wdl (per mille, the side to move first),
// nodes, nps and the moves. Null for other lines.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = { multipv: 1, pv: [] };
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'depth') info.depth = Number(words[++i]);
    else if (word === 'seldepth') info.seldepth = Number(words[++i]);
    else if (word === 'multipv') info.multipv = Number(words[++i]);
    else if (word === 'nodes') info.nodes = Number(words[++i]);
    else if (word === 'nps') info.nps = Number(words[++i]);
    else if (word === 'time') info.time = Number(words[++i]);
    else if (word === 'score') {
      const kind = words[++i];
      info.score = { [kind]: Number(words[++i]) };
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.bound = words[++i];
    } else if (word === 'wdl') {
      info.wdl = [Number(words[i + 1]), Number(words[i + 2]), Number(words[i + 3])];
      i += 3;
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (word === 'string' || word === 'currmove' || word === 'currline') {
      return null;
    }
  }
  return info.depth !== undefined && info.pv.length > 0 ? info : null;
}

// The share of the game White wins by the evaluation bar: 0 to 100, from a
// score in centipawns or moves to mate, both from White's side.
export function whiteShare(score) {
  if (score.mate !== undefined) return score.mate > 0 ? 100 : 0;
  return 50 + 50 * (2 / (1 + Math.exp(-score.cp / 400)) - 1);
}
