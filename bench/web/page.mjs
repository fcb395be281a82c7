// Figures of the page in headless Chromium, served from 127.0.0.1 (bench/README.md):
//   sizes of quadrivox.wasm and quadrivox.js, raw and gzip -9;
//   navigation start to the title drawn (the program waiting for the first key), 10 fresh loads;
//   key press (the event's time stamp) to the canvas updated, over 200 keys at a prompt;
//   CPU time of the page's renderer process (and of all Chromium's) idle at a prompt for 10 s,
//   and the same for a page without a script.
// Run from the top of the tree after tools/ci-web (or the web preset): node bench/web/page.mjs
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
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
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                        args: ARGS });
try {
  const loads = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await idle(page);
    loads.push(await page.evaluate(() => window.quadrivox.firstKeyWaitAt));
    await context.close();
  }
  console.log(`navigation start to title drawn, ms: median ${median(loads).toFixed(1)}, ` +
              `all ${loads.map((x) => x.toFixed(1)).join(' ')}`);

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
}
