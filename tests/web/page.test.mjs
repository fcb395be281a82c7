// The page in headless Chromium, against the native program with the same (software)
// arithmetic: for each scenario, the keys typed as real key presses must leave the canvas with
// the pixels of the program's --screenshot and the text of its --dump-text.
//
// What it runs on is found by needs.mjs (QV_WEB_DIR, QV_NATIVE, CHROMIUM). QV_WEB_SCREENSHOT:
// where to write a screenshot of the page (the README's).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { chromium, chromiumPath, native, webDir } from './needs.mjs';
import { serve } from './server.mjs';
import { padNames, presses } from './keys.mjs';
import { readPng } from './png.mjs';

// Chromium's connections to its own services would be refused here, many at a time.
export const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

let browser, server, scratch;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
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

// The canvas as the program drew it: the page shows it at a whole multiple of 640 x 480, every
// pixel an m x m block of one colour (`uneven` names the first block that is not), and this
// gives one pixel of each block.
async function pageScreen(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const m = canvas.width / 640;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgba = new Uint8Array(640 * 480 * 4);
    let uneven = null;
    for (let y = 0; y < canvas.height && uneven === null; y++) {
      for (let x = 0; x < canvas.width; x++) {
        const from = 4 * (y * canvas.width + x);
        const to = 4 * (Math.floor(y / m) * 640 + Math.floor(x / m));
        if (x % m === 0 && y % m === 0) {
          rgba.set(data.subarray(from, from + 4), to);
        } else if ([0, 1, 2, 3].some((c) => data[from + c] !== rgba[to + c])) {
          uneven = `canvas pixel (${x}, ${y}) differs from its block's first`;
          break;
        }
      }
    }
    // As base64: a plain array of 1.2 million numbers takes seconds to come across.
    let binary = '';
    for (let i = 0; i < rgba.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    }
    return { text: window.quadrivox.screenText(), ended: window.quadrivox.ended,
             multiple: m, width: canvas.width / m, height: canvas.height / m, uneven,
             rgba: btoa(binary) };
  }).then((seen) => ({ ...seen, rgba: Buffer.from(seen.rgba, 'base64') }));
}

// The screen as the native program leaves it after `script`: the same text, and pixels whole
// multiples of the same 640 x 480.
function assertSameScreen(seen, expected) {
  assert.equal(seen.text, expected.text);
  assert.ok(Number.isInteger(seen.multiple) && seen.multiple >= 1, `multiple ${seen.multiple}`);
  assert.deepEqual([seen.width, seen.height], [640, 480]);
  assert.equal(seen.uneven, null);
  assert.equal(firstDifference(seen.rgba, expected.pixels.rgba), null);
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
    assertSameScreen(seen, expected);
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

// The screen's text as a person pastes it, from the native program's dump: the frame's
// characters as blanks, trailing blanks gone, the margin all rows share gone, runs of empty
// rows as one empty line and none at either end.
function plainText(dumpText) {
  const rows = dumpText.split('\n').slice(0, 30)
    .map((row) => row.replace(/[\u2580-\u259f]/gu, ' ').trimEnd());
  const margin = Math.min(...rows.filter((r) => r).map((r) => r.length - r.trimStart().length));
  const lines = [];
  for (const row of rows) {
    if (row) lines.push(row.slice(margin));
    else if (lines.length && lines.at(-1) !== '') lines.push('');
  }
  while (lines.at(-1) === '') lines.pop();
  return lines.map((l) => `${l}\n`).join('');
}

test('Save PNG saves the canvas and Copy text copies the screen\'s text without the frame', async () => {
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
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 plainText(expected.text));
    // The controls hand the keyboard back to the program.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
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
               focused: document.activeElement === document.getElementById('line') };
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

// ---- Phones and tablets: the screen, the key pad, the loading indicator, leaving ----

// Mobile emulation as playwright gives it: touch, no fine pointer, the device's pixel ratio.
const HANDHELDS = [
  ['a phone upright', 390, 844, 3],
  ['a large phone upright', 412, 915, 2.625],
  ['a tablet upright', 768, 1024, 2],
  ['a phone on its side', 844, 390, 3],
];
const handheld = (width, height, ratio) => ({ viewport: { width, height },
  deviceScaleFactor: ratio, isMobile: true, hasTouch: true });

// Types `script` by tapping the key pad's buttons, found by their names.
async function tap(page, script) {
  for (const name of padNames(script)) {
    await page.getByRole('button', { name, exact: true }).tap();
    await waitIdle(page);
  }
}

function boxes(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const canvas = document.getElementById('screen');
    return { screen: box(canvas), buffer: canvas.width, ratio: window.devicePixelRatio,
             padShown: !document.getElementById('pad').hidden,
             keys: [...document.querySelectorAll('#pad button')].map((b) => ({
               name: b.getAttribute('aria-label') || b.textContent, ...box(b) })),
             rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
             touchAction: getComputedStyle(document.body).touchAction,
             overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY };
  });
}

// Every pixel row and column of the screen shows: sharp, at a whole number of device pixels
// each, or drawn larger and scaled down smoothly by less than half.
function assertEveryPixelShows(seen) {
  const device = (seen.screen.right - seen.screen.left) * seen.ratio;
  if (seen.rendering === 'pixelated') {
    assert.ok(Math.abs(device / seen.buffer - Math.round(device / seen.buffer)) < 0.01,
              `${seen.buffer} px shown sharp on ${device} device px`);
  } else {
    assert.equal(seen.rendering, 'auto');
    assert.ok(seen.buffer >= device - 0.5, `${seen.buffer} px enlarged ` +
              `smoothly to ${device} device px`);
    assert.ok(seen.buffer < 2 * device, `${seen.buffer} px shrunk to ${device} device px`);
  }
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

for (const [name, width, height, ratio] of HANDHELDS) {
  test(`${name}, ${width} x ${height} @${ratio}: the screen as large as fits, the key pad clear ` +
       'of it with keys of 44 px', async () => {
    const context = await browser.newContext(handheld(width, height, ratio));
    try {
      const { page, errors } = await openPage(context);
      const script = '\n4\n2\n';  // the inches prompt, with its line being edited
      await tap(page, script);
      const seen = await boxes(page);
      const w = seen.screen.right - seen.screen.left;
      const h = seen.screen.bottom - seen.screen.top;
      assert.ok(Math.abs(3 * w - 4 * h) < 2, `the screen is ${w} x ${h}, not 4:3`);
      if (height > width) assert.ok(w >= width - 0.5, `the screen is ${w} px wide in ${width}`);
      // On its side the pad stands beside the screen, which takes the whole height left.
      else assert.ok(h >= height - 80, `the screen is ${h} px high in ${height}`);
      assert.equal(seen.padShown, true, 'no fine pointer: the key pad is shown');
      assertEveryPixelShows(seen);
      for (const key of seen.keys) {
        const size = [key.right - key.left, key.bottom - key.top];
        assert.ok(size[0] >= 44 && size[1] >= 44, `${key.name}: ${size} px`);
        assert.ok(key.left >= 0 && key.top >= 0 && key.right <= width && key.bottom <= height,
                  `${key.name} is off the screen`);
        assert.ok(!overlap(key, seen.screen), `${key.name} covers the screen`);
      }
      assert.deepEqual([seen.touchAction, seen.overscroll], ['manipulation', 'none'],
                       'no double-tap zoom, no pull-to-refresh');
      assertSameScreen(await pageScreen(page), nativeScreen(script));
      assert.deepEqual(errors, []);
      if (process.env.QV_WEB_SHOTS) {
        await page.screenshot({ path: join(process.env.QV_WEB_SHOTS,
                                           `page-${width}x${height}@${ratio}.png`) });
      }
    } finally {
      await context.close();
    }
  });
}

test('a small window (500 x 400 @1): the screen fills it, scaled down smoothly', async () => {
  const context = await browser.newContext({ viewport: { width: 500, height: 400 } });
  try {
    const { page } = await openPage(context);
    const seen = await boxes(page);
    const w = seen.screen.right - seen.screen.left;
    assert.equal(seen.padShown, false, 'a fine pointer: no key pad at first');
    // The room is 500 x 360 or so (the controls take the rest): the height decides.
    assert.ok(w >= 470 && w <= 500, `the screen is ${w} px wide`);
    // Shrunk with pixelated rendering, rows of pixels would go.
    assert.equal(seen.rendering, 'auto');
    assertEveryPixelShows(seen);
    assertSameScreen(await pageScreen(page), nativeScreen(''));
    if (process.env.QV_WEB_SHOTS) {
      await page.screenshot({ path: join(process.env.QV_WEB_SHOTS, 'page-500x400@1.png') });
    }
  } finally {
    await context.close();
  }
});

const TAPPED = [
  ['the volume of a cube', '\n1\n2\n1\n1.5\n'],
  ['inches to centimeters', '\n4\n2\n-2.5E1\n'],
  ['a correction with the editing keys', '\n3\n1\n123{Left}{Left}{Del}{Home}9{End}{Backspace}' +
                                         '{Ins}7\n4\n'],
];

// The native program's --transcript after `script`, as lines.
function nativeTranscript(script) {
  const run = spawnSync(native, ['--display=headless', `--keys=${script}`, '--transcript=-'],
                        { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 3, `native run: ${run.status} ${run.stderr}`);
  return run.stdout.split('\n').slice(0, -1);
}

// Keeps, in window.told, every line the program tells the page's reader, as the transcript
// writes it (a prompt marked as there), from the page's start.
function recordTold(context) {
  return context.addInitScript(() => {
    window.told = [];
    let qv;
    Object.defineProperty(window, 'quadrivox', { configurable: true, get: () => qv, set(value) {
      qv = value;
      let reader;
      Object.defineProperty(qv, 'reader', { configurable: true, get: () => reader, set(r) {
        reader = { ...r, say(kind, text) {
          window.told.push((kind === 1 ? '\u25b7' : '') + text);
          return r.say(kind, text);
        } };
      } });
    } });
  });
}

for (const [, width, height, ratio] of HANDHELDS) {
  test(`${width} x ${height} @${ratio}: scripts typed by taps on the key pad alone`, async () => {
    const context = await browser.newContext(handheld(width, height, ratio));
    await recordTold(context);
    try {
      for (const [what, script] of TAPPED) {
        const { page, errors } = await openPage(context);
        await tap(page, script);
        const seen = await pageScreen(page);
        assert.equal(seen.text, nativeScreen(script).text, what);
        assertSameScreen(seen, nativeScreen(script));
        assert.deepEqual(await page.evaluate(() => window.told), nativeTranscript(script), what);
        assert.deepEqual(errors, []);
        await page.close();
      }
    } finally {
      await context.close();
    }
  });
}

test('the key pad\'s Ctrl+Break is a break', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const { page } = await openPage(context);
    const script = '\n3\n1\n12{Break}';
    await tap(page, script);
    const seen = await pageScreen(page);
    const expected = nativeScreen(script);
    assertSameScreen(seen, expected);
    assert.equal(seen.ended, expected.ended);
  } finally {
    await context.close();
  }
});

// ---- The key pad's keys held down ----

// Keeps, in window.pushed, every event the page gives the program from now on.
function recordPushed(page) {
  return page.evaluate(() => {
    const qv = window.quadrivox;
    const push = qv.push;
    window.pushed = [];
    qv.push = function (event) {
      window.pushed.push(event);
      return push.call(this, event);
    };
  });
}

const pushed = (page) => page.evaluate(() => window.pushed);
const keyDowns = (events) => events.filter((e) => e.type === 1);

// The pad's key `name` held down by a finger (or the mouse), with the ways to let it go.
async function holdPad(page, name, by = 'finger') {
  const key = await page.getByRole('button', { name, exact: true }).boundingBox();
  const screen = await page.locator('#screen').boundingBox();
  const at = { x: key.x + key.width / 2, y: key.y + key.height / 2 };
  const off = { x: screen.x + screen.width / 2, y: screen.y + screen.height / 2 };
  if (by === 'mouse') {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    return { lift: () => page.mouse.up(), slideOff: () => page.mouse.move(off.x, off.y) };
  }
  const cdp = await page.context().newCDPSession(page);
  const touch = async (type, touchPoints) => {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  await touch('touchStart', [{ ...at, id: 1 }]);
  return { lift: () => touch('touchEnd', []), slideOff: () => touch('touchMove', [{ ...off, id: 1 }]),
           cancel: () => touch('touchCancel', []) };
}

// A new page with `typed` tapped on the pad, the events it gives recorded from then on, and
// the pad's key `name` held down.
async function holdAfter(context, typed, name, by) {
  const { page, errors } = await openPage(context);
  await tap(page, typed);
  await recordPushed(page);
  return { page, errors, hold: await holdPad(page, name, by) };
}

// Until `count` presses of the held key have been given: the first at once, then repeats.
const pressesGiven = (page, count) => page.waitForFunction(
  (n) => window.pushed.filter((e) => e.type === 1).length >= n, count, { polling: 5, timeout: 5000 });

// Once a hold has ended, no key is given any more (checked after a wait: a repeat lingering
// would come every few hundredths of a second). `atEnd`: the events given up to the end, where
// the test knows them.
async function assertNoMoreKeys(page, what, atEnd) {
  await page.waitForTimeout(300);
  const before = atEnd || await pushed(page);
  await page.waitForTimeout(400);
  assert.deepEqual(await pushed(page), before, `${what}: keys after the hold ended`);
  return before;
}

const TWELVE_DIGITS = '\n3\n1\n123456789012';

test('a held Backspace on the key pad erases again and again until let go, as that many ' +
     'Backspace keys do', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const { page, errors, hold } = await holdAfter(context, TWELVE_DIGITS, 'Backspace');
    await pressesGiven(page, 3);
    await hold.lift();
    const events = await assertNoMoreKeys(page, 'let go');
    const presses = keyDowns(events);
    assert.ok(presses.every((e) => e.code === 'Backspace'), JSON.stringify(events));
    assert.deepEqual(presses.map((e) => e.repeat), presses.map((e, i) => i > 0),
                     'the first press, then repeats');
    assert.deepEqual([events.at(-1).type, events.at(-1).code], [2, 'Backspace'], 'let go');
    await waitIdle(page);
    assertSameScreen(await pageScreen(page),
                     nativeScreen(TWELVE_DIGITS + '{Backspace}'.repeat(presses.length)));
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// How a hold on the pad ends: [what, held by, the ending, what was typed first].
const HOLD_ENDINGS = [
  ['the finger lifted', 'finger', (hold) => hold.lift()],
  ['the finger slid off the key', 'finger', (hold) => hold.slideOff()],
  ['the touch taken over by the browser', 'finger', (hold) => hold.cancel()],
  ['the mouse button let go', 'mouse', (hold) => hold.lift()],
  ['the mouse moved off the key', 'mouse', (hold) => hold.slideOff()],
  ['the page hidden', 'finger', async (hold, page) => {
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
  }],
  ['the window\'s focus lost', 'finger', async (hold, page) => {
    await page.evaluate(() => { window.dispatchEvent(new Event('blur')); });
  }],
  ['a keyboard key, which hides the pad', 'finger', async (hold, page) => {
    await page.keyboard.press('End');
    await page.waitForSelector('#pad', { state: 'hidden' });
  }],
  // Enter from the keyboard (as the page gives it) ends the program; no repeat comes after,
  // even one that the ended program would leave waiting.
  ['the program\'s end', 'finger', async (hold, page) => {
    await page.evaluate(() => {
      const qv = window.quadrivox;
      const ended = qv.programEnded;
      qv.programEnded = function (...args) {
        window.pushedAtEnd = window.pushed.slice();
        return ended.apply(this, args);
      };
      qv.push({ type: 1, code: 'Enter', key: 'Enter', modifiers: 0, repeat: false });
    });
    await page.waitForFunction(() => window.quadrivox.ended);
    return page.evaluate(() => window.pushedAtEnd);
  }, '\n9\n'],
];

test('a held key on the pad stops repeating however the hold ends', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    for (const [what, by, end, typed = TWELVE_DIGITS] of HOLD_ENDINGS) {
      const { page, errors, hold } = await holdAfter(context, typed, 'Backspace', by);
      await pressesGiven(page, 2);
      await assertNoMoreKeys(page, what, await end(hold, page));
      assert.deepEqual(errors, [], what);
      await page.close();
    }
  } finally {
    await context.close();
  }
});

test('a held key waits for the program: no repeat is queued behind one not taken yet', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const { page, hold } = await holdAfter(context, TWELVE_DIGITS, 'Backspace');
    await pressesGiven(page, 2);
    // The program, waiting for a key, is not woken for a while: as when it is busy, the
    // events it is given wait.
    await page.waitForFunction(() => {
      const qv = window.quadrivox;
      if (!qv.idle()) return false;
      window.wake = qv.resume;
      qv.resume = null;
      return true;
    }, null, { polling: 5, timeout: 5000 });
    await page.waitForTimeout(600);
    assert.ok(await page.evaluate(() => window.quadrivox.events.length) <= 1,
              'repeats queued behind one not taken');
    await page.evaluate(() => { window.quadrivox.resume = window.wake; });
    await hold.lift();
    const presses = keyDowns(await assertNoMoreKeys(page, 'let go'));
    await waitIdle(page);
    assert.equal((await pageScreen(page)).text,
                 nativeScreen(TWELVE_DIGITS + '{Backspace}'.repeat(presses.length)).text);
  } finally {
    await context.close();
  }
});

test('Enter, Esc, Ctrl+Break and Ins held on the key pad act once', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const typed = '\n3\n1\n12';
    for (const script of ['\n', '{Esc}', '{Break}', '{Ins}']) {
      const [name] = padNames(script);
      const { page, hold } = await holdAfter(context, typed, name);
      // Long past the wait before a key repeats.
      await page.waitForTimeout(1200);
      await hold.lift();
      assert.equal(keyDowns(await assertNoMoreKeys(page, name)).length, 1, name);
      await waitIdle(page);
      assertSameScreen(await pageScreen(page), nativeScreen(typed + script));
      await page.close();
    }
  } finally {
    await context.close();
  }
});

test('a key pad key pressed without a pointer, as a screen reader presses it, is one press', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const { page } = await openPage(context);
    await tap(page, '\n3\n1\n');
    await page.evaluate(() => {
      const seven = document.querySelector('#pad button[data-code="Digit7"]');
      seven.click();
      seven.click();
    });
    await waitIdle(page);
    assert.equal((await pageScreen(page)).text, nativeScreen('\n3\n1\n77').text);
  } finally {
    await context.close();
  }
});

test('the key pad: hidden once a keyboard is used, shown and hidden by its button', async () => {
  const context = await browser.newContext(handheld(390, 844, 3));
  try {
    const { page } = await openPage(context);
    const toggle = page.getByRole('button', { name: 'Key pad' });
    assert.equal(await page.isVisible('#pad'), true);
    await page.keyboard.press('Enter');
    await waitIdle(page);
    assert.equal(await page.isVisible('#pad'), false, 'a keyboard was used');
    assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
    // The typed key went to the program once.
    assert.equal((await pageScreen(page)).text, nativeScreen('\n').text);
    await toggle.tap();
    assert.equal(await page.isVisible('#pad'), true);
    assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
    // Chosen by hand: a key no longer hides it, and the next visit keeps the choice.
    await page.keyboard.press('4');
    await waitIdle(page);
    assert.equal(await page.isVisible('#pad'), true);
    const again = await openPage(context);
    assert.equal(await again.page.isVisible('#pad'), true);
    // The screen made room for it: the screen and the pad do not meet.
    const seen = await boxes(again.page);
    assert.ok(seen.keys.every((key) => !overlap(key, seen.screen)));
  } finally {
    await context.close();
  }
});

test('with site data blocked the page starts, and the key pad\'s button still works', async () => {
  const context = await browser.newContext();
  // What a browser that blocks storage does on any use of it.
  await context.addInitScript(() => Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } }));
  try {
    const { page, errors } = await openPage(context);
    await page.click('#pad-toggle');
    assert.equal(await page.isVisible('#pad'), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The page opened with the program's download held back until `release()`.
async function openHeld(context) {
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/quadrivox.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(server.url);
  return { page, release };
}

test('"Loading…" with the download\'s progress until the title is drawn', async () => {
  const context = await browser.newContext();
  try {
    const { page, release } = await openHeld(context);
    await page.waitForSelector('#loading:has-text("Loading…")', { state: 'visible' });
    assert.equal(await page.evaluate(() => window.quadrivox.firstKeyWaitAt), null);
    release();
    await waitIdle(page);
    assert.equal(await page.isVisible('#loading'), false);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('loading-progress').value,
      document.getElementById('loading-text').textContent]), [1, 'Loading… 100 %']);
  } finally {
    await context.close();
  }
});

test('a reload asks first once the program has had a key, and not after its end', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();
    });
    await page.reload();  // nothing typed yet: nothing asked
    await waitIdle(page);
    await type(page, '\n3\n1\n12');
    await page.evaluate(() => window.location.reload());  // dismissed: the page stays
    assert.deepEqual(dialogs, ['beforeunload']);
    assert.equal((await pageScreen(page)).text, nativeScreen('\n3\n1\n12').text);
    await type(page, '\n\n\n9\n\n');  // the result, the main menu, the program's end
    assert.equal(await page.evaluate(() => window.quadrivox.ended), true);
    await page.reload();
    await waitIdle(page);
    assert.deepEqual(dialogs, ['beforeunload']);
  } finally {
    await context.close();
  }
});

// What a first visit downloads: every file the page and its service worker ask for, at zlib's
// level 9 (as a server would send them).
const FIRST_VISIT_BUDGET = 100000;
test(`a first visit downloads at most ${FIRST_VISIT_BUDGET} bytes gzipped`, async () => {
  const context = await browser.newContext();
  const files = new Set();
  context.on('request', (request) => {
    const url = new URL(request.url());
    if (url.origin === new URL(server.url).origin) files.add(url.pathname);
  });
  try {
    const { page } = await openPage(context);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker keeps the files it serves at its install (sw.js lists them).
    const sw = readFileSync(join(webDir, 'sw.js'), 'utf8');
    for (const [, file] of sw.matchAll(/'\.\/([^']*)'/g)) files.add(`/${file}`);
    const names = new Set([...files].map((path) => (path === '/' ? 'index.html' : path.slice(1))));
    const sizes = [...names].map((file) => [file, gzipSync(readFileSync(join(webDir, file)),
                                                            { level: 9 }).length])
      .sort((a, b) => b[1] - a[1]);
    const total = sizes.reduce((sum, [, size]) => sum + size, 0);
    const listed = sizes.map(([file, size]) => `${file} ${size}`).join(', ');
    console.log(`first visit: ${total} bytes gzipped (${listed})`);
    assert.ok(total <= FIRST_VISIT_BUDGET,
              `a first visit downloads ${total} bytes gzipped, over ${FIRST_VISIT_BUDGET}: ${listed}`);
  } finally {
    await context.close();
  }
});

// ---- For a screen reader: what Chromium's accessibility tree gives one ----

// The tree's nodes in document order, each with its role, name, description, value,
// properties (as an object) and whether it is inside a live region.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const ordered = [];
  const visit = (node, live) => {
    const properties = Object.fromEntries((node.properties || [])
      .map((p) => [p.name, p.value && p.value.value]));
    const inLive = live || (properties.live !== undefined && properties.live !== 'off');
    ordered.push({ role: node.role && node.role.value, ignored: node.ignored,
                   name: (node.name && node.name.value) || '',
                   description: (node.description && node.description.value) || '',
                   value: (node.value && node.value.value) || '', properties, live: inLive });
    for (const id of node.childIds || []) if (byId.has(id)) visit(byId.get(id), inLive);
  };
  visit(nodes.find((n) => !n.parentId), false);
  return ordered;
}

const FRAME_CHARACTERS = /[\u2580-\u259f]/u;

// The native program's rows as a reader gets them: the frame's characters are blanks, and the
// blanks around the text are not read.
function rowsWithoutFrame(dumpText) {
  return dumpText.split('\n').map((row) => row.replace(/[\u2580-\u259f]/gu, ' ').trim())
    .filter((row) => row !== '');
}

test('a screen reader finds the screen\'s rows, what the program said, and the prompt', async () => {
  const context = await browser.newContext();
  try {
    const { page, errors } = await openPage(context);
    const script = '\n4\n2\n10\n';
    await type(page, script);
    const tree = await accessibilityTree(page);
    const texts = tree.filter((n) => n.role === 'StaticText' && !n.ignored);
    // The rows, in order, as the list of the screen's text holds them (from the program's own
    // text of the screen, not read off the canvas).
    const rows = rowsWithoutFrame(nativeScreen(script).text);
    const list = await page.$$eval('#mirror li', (items) => items.map((i) => i.textContent));
    assert.deepEqual(list, rows);
    let next = 0;
    for (const t of texts) if (next < rows.length && t.name === rows[next]) next++;
    assert.equal(next, rows.length, `row ${next + 1} (${rows[next]}) is not in the tree in order`);
    for (const t of tree) {
      assert.ok(!FRAME_CHARACTERS.test(t.name), `a frame character in ${JSON.stringify(t.name)}`);
    }
    // The result line was told in a live region.
    const result = 'There are 25.39999961853027 centimeters in 10 inches.';
    assert.ok(texts.some((t) => t.live && t.name === result), 'the result in a live region');
    // The focus is on a text field that says what is asked and holds the rest of the screen.
    const focused = tree.filter((n) => n.properties.focused && n.role !== 'RootWebArea');
    assert.equal(focused.length, 1);
    assert.equal(focused[0].role, 'textbox');
    assert.equal(focused[0].name, 'Press the enter key to return to the main menu...');
    assert.ok(focused[0].description.includes(
      'How many inches do you want to convert into centimeters? 10'), focused[0].description);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the text field is the line being edited: the prompt its name, its value and caret', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await type(page, '\n4\n2\n12{Left}');
    const tree = await accessibilityTree(page);
    const [focused] = tree.filter((n) => n.properties.focused && n.role !== 'RootWebArea');
    assert.equal(focused.role, 'textbox');
    assert.equal(focused.name, 'How many inches do you want to convert into centimeters?');
    assert.equal(focused.value, '12');
    assert.equal(await page.evaluate(() => document.activeElement.selectionStart), 1);
    // In a menu the description holds its choices.
    await type(page, '{Esc}\n');
    await type(page, '\n');
    const menu = (await accessibilityTree(page))
      .find((n) => n.properties.focused && n.role !== 'RootWebArea');
    assert.equal(menu.name, 'Enter your choice now?');
    assert.ok(menu.description.includes('4. Do miscellaneous conVersions.'), menu.description);
    // What is typed is not told again: the log holds prompts and finished rows only.
    const told = await page.$$eval('#spoken p', (ps) => ps.map((p) => p.textContent));
    assert.ok(!told.includes('1') && !told.includes('12'), told.join(' | '));
    assert.ok(told.includes('Enter your choice now?'), told.join(' | '));
  } finally {
    await context.close();
  }
});

test('F6 goes to the page\'s buttons and back; the key help says so', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await type(page, '\n3\n1\n');
    const before = await pageScreen(page);
    const help = await page.evaluate(() => {
      const ids = document.activeElement.getAttribute('aria-describedby').split(' ');
      return ids.map((id) => document.getElementById(id).textContent).join(' ');
    });
    for (const words of ['Enter', 'Backspace', 'Esc', 'number of a choice', 'Ctrl+Break', 'F6']) {
      assert.ok(help.includes(words), `the key help names ${words}: ${help}`);
    }
    const focused = () => page.evaluate(() => document.activeElement.id);
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'save-png');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'copy-text');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'line', 'Shift+Tab from the first button');
    await page.keyboard.press('F6');
    await page.keyboard.press('F6');
    assert.equal(await focused(), 'line');
    await waitIdle(page);
    // The program never saw F6.
    assert.equal((await pageScreen(page)).text, before.text);
    assert.equal(await page.evaluate(() => window.quadrivox.bells), 0);
  } finally {
    await context.close();
  }
});

test('the end notice is an alert dialog named by its text; loading is busy', async () => {
  const context = await browser.newContext();
  try {
    // While the program is held back, the page is busy.
    const { page, release } = await openHeld(context);
    const loading = () => page.evaluate(() => {
      const e = document.getElementById('loading');
      return { busy: e.getAttribute('aria-busy'), text: e.textContent.trim(), hidden: e.hidden };
    });
    const waiting = await loading();
    assert.equal(waiting.busy, 'true');
    assert.ok(waiting.text.startsWith('Loading\u2026'), waiting.text);
    release();
    await waitIdle(page);
    const loaded = await loading();
    assert.deepEqual([loaded.busy, loaded.hidden], [null, true]);
    await type(page, '\n9\n\n');
    const dialog = (await accessibilityTree(page)).find((n) => n.role === 'alertdialog');
    assert.ok(dialog, 'an alert dialog');
    assert.equal(dialog.name, 'The program has ended.');
  } finally {
    await context.close();
  }
});

test('a flood of lines is cut short with a note, and the prompt told once it is over', async () => {
  const context = await browser.newContext();
  try {
    const { page } = await openPage(context);
    await type(page, '\n');
    // Twenty visits to a menu and back, typed ahead at once: far more than can be read.
    await page.evaluate(() => {
      for (let i = 0; i < 20; i++) {
        for (const key of ['4', 'Enter', '0', 'Enter']) {
          window.quadrivox.push({ type: 1, code: key === 'Enter' ? 'Enter' : `Digit${key}`, key,
                                  modifiers: 0, repeat: false });
        }
      }
    });
    await waitIdle(page);
    await page.waitForFunction(() => {
      const told = Array.from(document.querySelectorAll('#spoken p'), (p) => p.textContent);
      return told.some((t) => t.startsWith('More output')) &&
             told.at(-1) === 'Enter your choice now?';
    }, null, { timeout: 5000 });
    const told = await page.$$eval('#spoken p', (ps) => ps.map((p) => p.textContent));
    assert.equal(told.filter((t) => t.startsWith('More output than can be read')).length, 1,
                 told.join(' | '));
  } finally {
    await context.close();
  }
});
