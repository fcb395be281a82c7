// The page in headless Chromium, against the native program with the same (software)
// arithmetic: for each scenario, the keys typed as real key presses must leave the canvas with
// the pixels of the program's --screenshot and the text of its --dump-text.
//
// QV_WEB_DIR: the built page (build-web/web); QV_NATIVE: the native program built with
// -DQV_EXTENDED_BACKEND=soft (build-web-native/quadrivox); CHROMIUM: the browser (chromium on
// PATH). QV_WEB_SCREENSHOT: where to write a screenshot of the page (the README's).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';
import { presses } from './keys.mjs';
import { readPng } from './png.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = process.env.QV_WEB_DIR || join(top, 'build-web/web');
const native = process.env.QV_NATIVE || join(top, 'build-web-native/quadrivox');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// Chromium's connections to its own services would be refused here, many at a time.
export const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let browser, server, scratch;
before(async () => {
  browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                    args: CHROMIUM_ARGS });
  server = await serve(webDir);
  scratch = mkdtempSync(join(tmpdir(), 'qv-web-'));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// The native program's screen after `script`: its text and its pixels.
function nativeScreen(script) {
  const png = join(scratch, 'native.png');
  const run = spawnSync(native, ['--display=headless', `--keys=${script}`, '--dump-text',
                                 `--screenshot=${png}`], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 3, `native run: ${run.status} ${run.stderr}`);
  return { text: run.stdout, ended: run.status === 0, pixels: readPng(readFileSync(png)) };
}

async function openPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(server.url);
  await waitIdle(page);
  return { page, errors };
}

function waitIdle(page) {
  return page.waitForFunction(() => window.quadrivox && window.quadrivox.idle(), null,
                              { polling: 5, timeout: 15000 });
}

async function type(page, script) {
  for (const press of presses(script)) {
    await press(page.keyboard);
    await waitIdle(page);
  }
}

async function pageScreen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    // As base64: a plain array of 1.2 million numbers takes seconds to come across.
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { text: window.quadrivox.screenText(), ended: window.quadrivox.ended,
             width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  }).then((seen) => ({ ...seen, rgba: Buffer.from(seen.rgba, 'base64') }));
}

function firstDifference(a, b) {
  for (let i = 0; i < a.length; i += 4) {
    for (let c = 0; c < 4; c++) {
      if (a[i + c] !== b[i + c]) {
        const p = i / 4;
        return `first differing pixel (${p % 640}, ${Math.floor(p / 640)}): page ` +
               `${Array.from(a.subarray(i, i + 4))}, native ${Array.from(b.subarray(i, i + 4))}`;
      }
    }
  }
  return null;
}

// `rings`: whether the bell must ring (true) or must not (false); unchecked when undefined.
async function checkScenario(script, rings) {
  const expected = nativeScreen(script);
  const context = await browser.newContext();
  try {
    const { page, errors } = await openPage(context);
    await type(page, script);
    const seen = await pageScreen(page);
    assert.equal(seen.text, expected.text);
    assert.deepEqual([seen.width, seen.height], [640, 480]);
    assert.equal(firstDifference(seen.rgba, expected.pixels.rgba), null);
    assert.equal(seen.ended, expected.ended, 'the page says the program ended when it did');
    assert.deepEqual(errors, []);
    if (rings !== undefined) {
      assert.equal(await page.evaluate(() => window.quadrivox.bells > 0), rings, 'the bell');
    }
  } finally {
    await context.close();
  }
}

const scenarios = [
  ['the title', ''],
  ['the main menu', '\n'],
  ['a menu: conversions', '\n4\n'],
  ['area or volume: a cylinder of radius 1 and height 1', '\n1\n2\n3\n1\n1\n', false],
  ['miscellaneous geometry: the hypotenuse of 3 and 4', '\n2\n2\n3\n4\n'],
  ['simple math: the sine of 30 degrees', '\n3\n7\n1\n30\n'],
  ['conversions: 212 degrees Fahrenheit', '\n4\n1\n212\n'],
  ['the editing keys', '\n3\n1\n12345{Left}{Left}{Ins}9{Home}{Del}{Ctrl+Right}{Backspace}' +
                       '{Ctrl+Left}{End}6{Esc}40{Tab}\n2.5\n'],
  ['refused keys ring the bell; Ctrl+letter', '\n3\n1\n7{F1}{Alt+X}{Ctrl+Home}{Up}{Ctrl+D}8\n1\n',
   true],
  ['"Redo from start"', '\n3\n1\nabc\n'],
  ['Ctrl+Break at a prompt', '\n3\n1\n12{Break}'],
  ['Ctrl+C at a prompt', '\n3\n2\n34{Left}{Ctrl+C}'],
  ['Alt with the number pad', '\n3\n1\n{Code 248}{Code 130}{Code 65}'],
  ['a run-time error report: division by zero', '\n3\n4\n1\n0\n'],
  ['the report\'s pause ends with any key', '\n3\n4\n1\n0\nx'],
  ['the program\'s end', '\n9\n\n'],
];

for (const [name, script, rings] of scenarios) {
  test(`scenario: ${name}`, () => checkScenario(script, rings));
}

test('typed characters outside ASCII go in as their code page 437 codes', async () => {
  // A layout key that types é, as a layout with that key sends it.
  const expected = nativeScreen('\n3\n1\né°');
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await type(page, '\n3\n1\n');
    for (const key of ['é', '°']) {
      await page.evaluate((k) => window.dispatchEvent(new KeyboardEvent('keydown',
        { key: k, code: 'Quote', bubbles: true, cancelable: true })), key);
      await waitIdle(page);
    }
    assert.equal((await pageScreen(page)).text, expected.text);
  } finally {
    await context.close();
  }
});

test('the on-screen keyboard\'s text and Enter reach the program', async () => {
  const context = await browser.newContext({ hasTouch: true });
  try {
    const { page } = await openPage(context);
    await type(page, '\n3\n1\n');
    await page.tap('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'touch-keys');
    // What an on-screen keyboard sends: text, and Enter as a line break of the input.
    await page.keyboard.insertText('3,5');
    await waitIdle(page);
    await page.evaluate(() => document.getElementById('touch-keys').dispatchEvent(
      new InputEvent('beforeinput', { inputType: 'insertLineBreak', cancelable: true })));
    await waitIdle(page);
    assert.equal((await pageScreen(page)).text, nativeScreen('\n3\n1\n3,5\n').text);
  } finally {
    await context.close();
  }
});

test('Save PNG saves the canvas and Copy text copies the text of --dump-text', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  try {
    const { page } = await openPage(context);
    const script = '\n4\n1\n98.6\n';
    await type(page, script);
    const expected = nativeScreen(script);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-png')]);
    assert.equal(download.suggestedFilename(), 'quadrivox.png');
    const saved = readPng(readFileSync(await download.path()));
    assert.deepEqual([saved.width, saved.height], [640, 480]);
    assert.equal(firstDifference(saved.rgba, expected.pixels.rgba), null);
    await page.click('#copy-text');
    await page.waitForSelector('#status:has-text("Copied")');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected.text);
    // The controls hand the keyboard back to the program.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  } finally {
    await context.close();
  }
});

test('the page starts the program again after its end', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await type(page, '\n9\n\n');
    assert.equal(await page.isVisible('#ended'), true);
    await page.click('#restart');
    await waitIdle(page);
    assert.equal(await page.isVisible('#ended'), false);
    assert.equal((await pageScreen(page)).text, nativeScreen('').text);
    await type(page, '\n');
    assert.equal((await pageScreen(page)).text, nativeScreen('\n').text);
  } finally {
    await context.close();
  }
});

test('the service worker serves the page with the network cut', async () => {
  const context = await browser.newContext();
  const own = await serve(webDir);
  try {
    const page = await context.newPage();
    await page.goto(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await own.close();
    await context.setOffline(true);
    await page.reload();
    await waitIdle(page);
    assert.equal((await pageScreen(page)).text, nativeScreen('').text);
    await type(page, '\n');
    assert.equal((await pageScreen(page)).text, nativeScreen('\n').text);
  } finally {
    await context.close();
    await own.close();
  }
});

test('the page can be installed: manifest, icon and service worker as Chromium wants them', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    // A test's browser context is a private one, which Chromium never installs from.
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  } finally {
    await context.close();
  }
});

test('the canvas is enlarged by a whole number, with square pixels and no smoothing', async () => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  try {
    const { page } = await openPage(context);
    const shown = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const r = c.getBoundingClientRect();
      return { w: r.width, h: r.height, rendering: getComputedStyle(c).imageRendering,
               focused: document.activeElement === c };
    });
    assert.deepEqual(shown, { w: 1280, h: 960, rendering: 'pixelated', focused: true });
    if (process.env.QV_WEB_SCREENSHOT) {
      await page.setViewportSize({ width: 700, height: 540 });
      await type(page, '\n');
      await page.screenshot({ path: process.env.QV_WEB_SCREENSHOT });
    }
  } finally {
    await context.close();
  }
});
