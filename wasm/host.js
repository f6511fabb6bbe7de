// The engine's side of its host, put before the compiled loader. In a Web
// Worker every message is one UCI line and every line the engine writes is
// posted back as one message; under Node the engine reads standard input and
// writes standard output. A message {file, data} writes a file (an opening
// book) into the engine's file system; under Node the machine's own files
// are there.
(function () {
  // The search's threads load this file too; they talk to nobody.
  if (Module['ENVIRONMENT_IS_PTHREAD']) return;
  const isNode = typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string' && typeof importScripts !== 'function';
  const isWorker = !isNode && typeof importScripts === 'function';

  // The threaded engine takes its input through an export, the single-
  // threaded one from the queue below, which its waits read.
  const threaded = !!Module['tessaranThreaded'];
  const lines = [];
  let partial = '';
  let ended = false;
  let wake = null;
  let ready = false;
  const early = []; // what came before the runtime could take it

  function wakeEngine() {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function input(text) {
    if (ended) return;
    if (threaded) {
      const p = allocateUTF8(text);
      Module['_tessaran_input'](p);
      _free(p);
      return;
    }
    const parts = (partial + text).split('\n');
    partial = parts.pop();
    for (const line of parts) lines.push(line);
    wakeEngine();
  }

  function endInput() {
    if (ended) return;
    if (partial !== '') lines.push(partial);
    partial = '';
    ended = true;
    if (threaded) Module['_tessaran_end_input']();
    wakeEngine();
  }

  function writeFile(name, data) {
    try {
      FS.writeFile(name, new Uint8Array(data));
    } catch (e) {
      out('info string cannot write ' + name);
    }
  }

  // Each arrival is handed on at once when the runtime runs, kept until then.
  function arrive(what) {
    if (!ready) early.push(what);
    else if (what === null) endInput();
    else if (typeof what === 'string') input(what);
    else writeFile(what.file, what.data);
  }

  // A turn of the event loop without the delay of a timer: setImmediate
  // under Node, a message to itself in a worker.
  let yieldToEvents;
  if (isNode) {
    yieldToEvents = () => new Promise((resolve) => setImmediate(resolve));
  } else {
    const channel = new MessageChannel();
    const waiting = [];
    channel.port1.onmessage = () => waiting.shift()();
    yieldToEvents = () => new Promise((resolve) => {
      waiting.push(resolve);
      channel.port2.postMessage(0);
    });
  }

  Module['tessaranHost'] = {
    nextLength: () => (lines.length ? lengthBytesUTF8(lines[0]) : ended ? -2 : -1),
    copyLine: (buffer, capacity) => stringToUTF8(lines.shift(), buffer, capacity),
    // Until a line comes or the input ends, or for at most maxMs when that is not negative.
    wait: (maxMs) => (lines.length || ended ? Promise.resolve() : new Promise((resolve) => {
      wake = resolve;
      if (maxMs >= 0) {
        setTimeout(() => {
          if (wake === resolve) {
            wake = null;
            resolve();
          }
        }, maxMs);
      }
    })),
    yieldToEvents: yieldToEvents,
  };

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    for (const what of early.splice(0)) arrive(what);
  };

  if (isNode) {
    const fs = require('fs');
    const path = require('path');
    // The module is read from beside this file, without fetch.
    Module['wasmBinary'] = fs.readFileSync(path.join(__dirname, path.basename(__filename, '.js') + '.wasm'));
    Module['preRun'] = [function () {
      // The machine's directories under their own names, so that a book or
      // log path means what it means to the shell that started the engine.
      for (const name of fs.readdirSync('/')) {
        if (name === 'dev' || name === 'proc' || name === 'sys') continue;
        try {
          if (!fs.statSync('/' + name).isDirectory()) continue;
          try { FS.mkdir('/' + name); } catch (e) { /* it is there already */ }
          FS.mount(NODEFS, { root: '/' + name }, '/' + name);
        } catch (e) { /* a directory the engine cannot use */ }
      }
      try { FS.chdir(process.cwd()); } catch (e) { /* stays at / */ }
    }];
    process.stdin.on('data', (chunk) => arrive(chunk.toString('utf8')));
    process.stdin.on('end', () => arrive(null));
  } else if (isWorker) {
    Module['print'] = (line) => postMessage(line);
    Module['printErr'] = (line) => postMessage(line);
    self.onmessage = (event) => {
      const data = event.data;
      if (typeof data === 'string') arrive(data + '\n');
      else if (data && typeof data.file === 'string') arrive(data);
    };
  }
})();
