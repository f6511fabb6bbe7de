// Where the web tests find the engines, the page and its npm packages.
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const wasmDir = join(sourceDir, 'build', 'wasm');
export const pageDir = join(sourceDir, 'build', 'web');
export const webDir = join(sourceDir, 'web');
// The page's own packages: the rules for checking lines, the browser driver.
export const webRequire = createRequire(join(webDir, 'package.json'));
export const engineFile = (build) => join(wasmDir, build, 'tessaran.js');
export const Builds = ['threads', 'single'];
export const Signature = '4604668';
