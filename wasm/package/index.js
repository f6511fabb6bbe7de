#!/usr/bin/env node
// Tessaran under Node. As a program ("npx tessaran", or "node index.js
// --single") it is the UCI engine on standard input and output; as a module
// it says where the two engines are and starts one as a child process.
'use strict';
const path = require('path');
const { spawn } = require('child_process');

const engines = {
  threads: path.join(__dirname, 'threads', 'tessaran.js'),
  single: path.join(__dirname, 'single', 'tessaran.js'),
};

// Starts an engine (the threaded one unless options.single) as a child
// process speaking UCI on its standard input and output.
function spawnEngine(options = {}) {
  const file = options.single ? engines.single : engines.threads;
  return spawn(process.execPath, [file, ...(options.args || [])], { stdio: options.stdio || 'pipe' });
}

module.exports = { engines, spawnEngine };

if (require.main === module) {
  const args = process.argv.slice(2);
  const single = args[0] === '--single';
  const child = spawnEngine({ single, args: single ? args.slice(1) : args, stdio: 'inherit' });
  child.on('exit', (code) => process.exit(code === null ? 1 : code));
}
