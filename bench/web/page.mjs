// Figures of the page in headless Chromium, served from 127.0.0.1 (bench/README.md):
//   sizes of quadrivox.wasm and quadrivox.js, raw and gzip -9;
//   navigation start to the title drawn (the program waiting for the first key), 10 loads, each
//   in a fresh browser context, in turn with 10 of a minimal canvas page (one 640 x 480 canvas filled by an inline
//   script) served the same way, and the ratio of the medians; and with 10 of the same minimal
//   page made to fetch and compile the program's quadrivox.wasm before it draws (nothing run):
//   the least any page that runs this program does;
//   key press (the event's time stamp) to the canvas updated, over 200 keys at a prompt;
//   CPU time of the page's renderer process (and of all Chromium's) idle at a prompt for 10 s,
//   and the same for a page without a script.
// Run from the top of the tree after tools/ci-web (or the web preset): node bench/web/page.mjs
// QV_WEB_BEFORE=DIR adds another build of the page (an earlier one) to the same rotation.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../tests/web/server.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.QV_WEB_DIR || join(top, 'build-web/web');
const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  const at = (s.length - 1) * q;
  const lo = Math.floor(at);
  return s[lo] + (s[Math.min(lo + 1, s.length - 1)] - s[lo]) * (at - lo);
}
const idle = (page) => page.waitForFunction(() => window.quadrivox && window.quadrivox.idle(),
                                            null, { polling: 5, timeout: 15000 });

for (const file of ['quadrivox.wasm', 'quadrivox.js', 'quadrivox-page.js', 'index.html']) {
  const raw = statSync(join(webDir, file)).size;
  const gz = execFileSync('sh', ['-c', `gzip -9c "${join(webDir, file)}" | wc -c`]).toString().trim();
  console.log(`size ${file}: ${raw} bytes, gzip -9 ${gz} bytes`);
}

const server = await serve(webDir);
// A page of one 640 x 480 canvas, filled by an inline script (`fill` wrapped by `around`), in a
// folder of its own with `files` copied from the page's.
const FILL = `const context = document.getElementById('c').getContext('2d', { alpha: false });
const image = context.createImageData(640, 480);
for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
context.putImageData(image, 0, 0);
window.drawnAt = performance.now();`;
function canvasPage({ head = '', around = (fill) => fill, files = [] } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'qv-bench-'));
  for (const file of files) copyFileSync(join(webDir, file), join(dir, file));
  writeFileSync(join(dir, 'index.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Canvas</title>${head}</head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="480"></canvas>
<script>
${around(FILL)}
</script></body></html>`);
  return dir;
}
// The anchor: the least a page that shows a 640 x 480 canvas can do.
const minimalDir = canvasPage();
const minimal = await serve(minimalDir);
// The least a page whose program is this .wasm can do: the minimal page, with the program
// fetched (preloaded, as the page does) and compiled before the canvas is filled.
const compileOnlyDir = canvasPage({
  head: '\n<link rel="preload" href="quadrivox.wasm" as="fetch" type="application/wasm" crossorigin>',
  around: (fill) => `WebAssembly.compileStreaming(fetch('quadrivox.wasm', { credentials: 'same-origin' }))
  .then(() => {
${fill}
});`,
  files: ['quadrivox.wasm'],
});
const compileOnly = await serve(compileOnlyDir);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        args: ARGS });
try {
  // Each load in a fresh browser context (a new tab of its own), the three pages in turn with
  // the order rotated: a page loaded over another in the same tab pays for the one it replaces.
  const pages = [
    { url: server.url, drawn: () => window.quadrivox && window.quadrivox.idle(),
      at: () => window.quadrivox.firstKeyWaitAt, loads: [] },
    { url: minimal.url, drawn: () => window.drawnAt !== undefined, at: () => window.drawnAt,
      loads: [] },
    { url: compileOnly.url, drawn: () => window.drawnAt !== undefined,
      at: () => window.drawnAt, loads: [] },
  ];
  const before = process.env.QV_WEB_BEFORE ? await serve(process.env.QV_WEB_BEFORE) : null;
  if (before) pages.push({ ...pages[0], url: before.url, loads: [] });
  for (let i = 0; i < 10; i++) {
    for (let j = 0; j < pages.length; j++) {
      const { url, drawn, at, loads } = pages[(i + j) % pages.length];
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(drawn, null, { polling: 5, timeout: 15000 });
      loads.push(await page.evaluate(at));
      await context.close();
    }
  }
  const [loads, minimalLoads, compileOnlyLoads] = pages.map((p) => p.loads);
  const list = (xs) => xs.map((x) => x.toFixed(1)).join(' ');
  console.log(`navigation start to title drawn, ms: median ${median(loads).toFixed(1)}, ` +
              `all ${list(loads)}`);
  console.log(`the same for a minimal canvas page, ms: median ${median(minimalLoads).toFixed(1)}, ` +
              `all ${list(minimalLoads)}; ratio of the medians ` +
              `${(median(loads) / median(minimalLoads)).toFixed(2)}`);
  if (before) {
    await before.close();
    console.log(`the page from QV_WEB_BEFORE, ms: median ${median(pages[3].loads).toFixed(1)}, ` +
                `all ${list(pages[3].loads)}`);
  }
  console.log(`the minimal page fetching and compiling quadrivox.wasm first, ms: median ` +
              `${median(compileOnlyLoads).toFixed(1)}, all ${list(compileOnlyLoads)}; ` +
              `${(median(compileOnlyLoads) / median(minimalLoads)).toFixed(2)} x the minimal page`);

  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await idle(page);
  for (const key of ['Enter', '3', 'Enter', '1', 'Enter']) {
    await page.keyboard.press(key);
    await idle(page);
  }
  await page.evaluate(() => { window.quadrivox.keyLatencies.length = 0; });
  for (let i = 0; i < 200; i++) {
    await page.keyboard.press(i % 2 === 0 ? String(i % 10) : 'Backspace');
    await idle(page);
  }
  const latencies = await page.evaluate(() => window.quadrivox.keyLatencies);
  console.log(`key press to canvas updated, ms (${latencies.length} keys): ` +
              `median ${median(latencies).toFixed(2)}, p90 ${quantile(latencies, 0.9).toFixed(2)}, ` +
              `max ${Math.max(...latencies).toFixed(2)}`);

  const cdp = await browser.newBrowserCDPSession();
  const cpu = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    const sum = (ps) => ps.reduce((t, p) => t + p.cpuTime, 0);
    return { renderer: sum(processInfo.filter((p) => p.type === 'renderer')),
             all: sum(processInfo) };
  };
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  const idleFor = async (what) => {
    await pause(2000);  // what starting the page cost is not idle time
    const before = await cpu();
    const start = Date.now();
    await pause(10000);
    const after = await cpu();
    const seconds = (Date.now() - start) / 1000;
    console.log(`${what}, idle for ${seconds.toFixed(1)} s: renderer CPU ` +
                `${(100 * (after.renderer - before.renderer) / seconds).toFixed(3)} %, all ` +
                `Chromium processes ${(100 * (after.all - before.all) / seconds).toFixed(3)} %`);
  };
  await idleFor('the page at a prompt');
  await context.close();
  // The same for a page with one line of text and no script: what Chromium costs by itself.
  const blank = await browser.newContext();
  await (await blank.newPage()).setContent('<p>Nothing here</p>');
  await idleFor('a page without a script');
  await blank.close();
} finally {
  await browser.close();
  await server.close();
  await minimal.close();
  await compileOnly.close();
  rmSync(minimalDir, { recursive: true, force: true });
  rmSync(compileOnlyDir, { recursive: true, force: true });
}
