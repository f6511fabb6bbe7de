// An engine (or server) started as a child process, read line by line.
import { spawn } from 'node:child_process';

export class Child {
  constructor(command, args, options = {}) {
    this.process = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'], ...options });
    this.lines = [];
    this.waiters = [];
    this.stderr = '';
    let partial = '';
    this.process.stdout.on('data', (chunk) => {
      const parts = (partial + chunk.toString('utf8')).split('\n');
      partial = parts.pop();
      for (const line of parts) this.lines.push(line.replace(/\r$/, ''));
      this.wake();
    });
    this.process.stderr.on('data', (chunk) => {
      this.stderr += chunk.toString('utf8');
    });
    this.exited = new Promise((resolve) => this.process.on('exit', (code, signal) => {
      this.wake();
      resolve({ code, signal });
    }));
  }

  wake() {
    for (const w of this.waiters.splice(0)) w();
  }

  send(line) {
    this.process.stdin.write(line + '\n');
  }

  // Every line up to and including the first that passes the test; fails
  // after ms milliseconds or when the process ends first.
  async until(test, ms = 30000) {
    const deadline = Date.now() + ms;
    const seen = [];
    for (;;) {
      while (this.lines.length) {
        const line = this.lines.shift();
        seen.push(line);
        if (test(line)) return seen;
      }
      if (this.process.exitCode !== null || this.process.signalCode !== null)
        throw new Error(`ended before the line awaited; it wrote:\n${seen.join('\n')}\n${this.stderr}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no line awaited within ${ms} ms; it wrote:\n${seen.join('\n')}\n${this.stderr}`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }

  kill() {
    if (this.process.exitCode === null) this.process.kill('SIGKILL');
  }
}

// Whether every move of a line of UCI moves is legal, played from fen.
export function legalLine(Chess, fen, moves) {
  const board = new Chess(fen);
  for (const uci of moves) {
    try {
      board.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch (e) {
      return false;
    }
  }
  return true;
}
