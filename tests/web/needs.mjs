// What the browser tests need, checked before any test runs, with what to do when it is
// missing: the built page, the native program the page is compared with, playwright-core and
// a Chromium. tools/ci-web builds and installs all of it.
//
// QV_WEB_DIR: the built page (build-web/web); QV_NATIVE: the native program built with
// -DQV_EXTENDED_BACKEND=soft (build-web-native/quadrivox); CHROMIUM: the browser (chromium on
// PATH).
import { accessSync, constants } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.QV_WEB_DIR || join(top, 'build-web/web');
export const native = process.env.QV_NATIVE || join(top, 'build-web-native/quadrivox');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  return null;
}

function usable(path, mode) {
  try {
    accessSync(path, mode);
    return true;
  } catch {
    return false;
  }
}

const missing = [];
for (const file of ['index.html', 'quadrivox.js', 'quadrivox.wasm']) {
  if (!usable(join(webDir, file), constants.R_OK)) {
    missing.push(`the page's ${file} in ${webDir} (cmake --workflow --preset web, or set QV_WEB_DIR)`);
  }
}
if (!usable(native, constants.X_OK)) {
  missing.push(`the native program the page is compared with, ${native} (built by tools/ci-web ` +
               'with -DQV_EXTENDED_BACKEND=soft, or set QV_NATIVE)');
}
export const chromiumPath = findChromium();
if (!chromiumPath) missing.push('Chromium (Debian\'s chromium on PATH, or set CHROMIUM)');
let playwright = null;
try {
  playwright = await import('playwright-core');
} catch {
  missing.push('playwright-core (npm ci)');
}
if (missing.length > 0) {
  throw new Error('the browser tests cannot run; missing:\n  ' + missing.join('\n  ') +
                  '\ntools/ci-web builds the page and the native program and installs ' +
                  'playwright-core, then runs these tests');
}
export const { chromium } = playwright;
