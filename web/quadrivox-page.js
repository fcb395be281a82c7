'use strict';
// The page around the program: the canvas as large as fits, the keyboard (and the on-screen
// keyboard of a touch device), the key pad, the bell, the end of the program, the controls, the
// loading indicator and the service worker. The program's side of each is src/views/browser/browser_view.cpp; it reaches this
// file as Module.qv.

const canvas = document.getElementById('screen');
const stage = document.getElementById('stage');
const touchKeys = document.getElementById('touch-keys');
const endedBox = document.getElementById('ended');
const statusLine = document.getElementById('status');
const play = document.getElementById('play');
const pad = document.getElementById('pad');
const padToggle = document.getElementById('pad-toggle');
const loading = document.getElementById('loading');
const context = canvas.getContext('2d', { alpha: false });
// The program's frames go into a 640 x 480 canvas of their own, which Save PNG saves; the visible
// canvas shows it at a whole multiple (see the layout below).
const frame = document.createElement('canvas');
frame.width = 640;
frame.height = 480;
const frameContext = frame.getContext('2d', { alpha: false });

// Sound is allowed only once the page has had a key or a click, so the bell is made at its
// first ring after that.
let audio = null;
let bellUntil = 0;

const qv = {
  events: [],       // keyboard events the program has not taken yet
  resume: null,     // ends the program's current wait
  waitingForKey: false,
  ended: false,
  exitStatus: null,
  bells: 0,
  keysGiven: false,  // since the program started: a reload then asks first
  module: null,
  // Figures the page's tests read: when the title was first drawn, and key-to-canvas times.
  firstKeyWaitAt: null,
  pendingKeyAt: null,
  keyLatencies: [],

  takeEvent() {
    return this.events.shift() || null;
  },
  push(event) {
    if (event.type === 1 || event.type === 3) this.keysGiven = true;
    this.events.push(event);
    if (this.resume) this.resume();
  },
  // A phone's own keyboard sends Enter and Backspace to a text field as edits, not key events:
  // the key such an edit stands for is given, and true returned; other edits are left.
  pushEdit(inputType) {
    const named = { insertLineBreak: 'Enter', insertParagraph: 'Enter',
                    deleteContentBackward: 'Backspace' }[inputType];
    if (named) this.push({ type: 1, code: named, key: named, modifiers: 0, repeat: false });
    return Boolean(named);
  },
  // `image`: the program's 640 x 480 RGBA pixels, in its own memory (not copied).
  present(image) {
    frameContext.putImageData(image, 0, 0);
    showFrame();
    if (!loading.hidden) {
      loading.hidden = true;
      // The larger drawing buffer once the first frame is up (see layout).
      setTimeout(() => { sharpened = true; layout(); }, 0);
    }
    if (this.pendingKeyAt !== null) {
      this.keyLatencies.push(performance.now() - this.pendingKeyAt);
      this.pendingKeyAt = null;
    }
  },
  // Resolves at the next event, or after `milliseconds` (-1: no limit).
  block(milliseconds, forKey) {
    if (this.events.length > 0) return Promise.resolve();
    if (forKey && this.firstKeyWaitAt === null) this.firstKeyWaitAt = performance.now();
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        this.resume = null;
        this.waitingForKey = false;
        resolve();
      };
      this.resume = done;
      this.waitingForKey = forKey;
      if (milliseconds >= 0) timer = setTimeout(done, milliseconds);
    });
  },
  // True when the program waits for a key and has been given none: what a test waits for
  // before it types the next key or reads the screen.
  idle() {
    return this.ended || (this.waitingForKey && this.events.length === 0);
  },
  bell() {
    this.bells++;
    if (!audio && window.AudioContext && navigator.userActivation?.hasBeenActive !== false) {
      audio = new AudioContext();
    }
    if (!audio || audio.state === 'closed') return;
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    const now = audio.currentTime;
    if (now < bellUntil) return;  // one beep at a time
    // A square wave near the PC speaker's beep, with short ramps so that it does not click.
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 880;
    volume.gain.setValueAtTime(0, now);
    volume.gain.linearRampToValueAtTime(0.08, now + 0.005);
    volume.gain.setValueAtTime(0.08, now + 0.115);
    volume.gain.linearRampToValueAtTime(0, now + 0.12);
    tone.connect(volume).connect(audio.destination);
    tone.start(now);
    tone.stop(now + 0.12);
    bellUntil = now + 0.12;
  },
  toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  },
  screenText() {
    return this.module ? this.module.UTF8ToString(this.module._qv_screen_text()) : '';
  },
  // The program has ended: say so, and start it again when asked.
  programEnded(status, report) {
    this.ended = true;
    padRelease();
    this.exitStatus = status;
    document.getElementById('ended-text').textContent =
      report && status !== 0 ? report : 'The program has ended.';
    endedBox.hidden = false;
    const restart = document.getElementById('restart');
    restart.focus();
    return new Promise((resolve) => {
      restart.onclick = () => {
        restart.onclick = null;
        endedBox.hidden = true;
        this.ended = false;
        this.exitStatus = null;
        this.keysGiven = false;
        canvas.focus();
        resolve();
      };
    });
  },
};
window.quadrivox = qv;

function modifierBits(e) {
  return (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
         (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0);
}

// Keys go to the program wherever the focus is, but for the page's own buttons.
function forProgram(e) {
  return !qv.ended && !(e.target instanceof HTMLButtonElement);
}

window.addEventListener('keydown', (e) => {
  if (!forProgram(e)) return;
  // An on-screen keyboard sends this; what it types arrives as input below.
  if (e.isComposing || e.key === 'Unidentified' || e.keyCode === 229) return;
  qv.pendingKeyAt = e.timeStamp;
  qv.push({ type: 1, code: e.code, key: e.key, modifiers: modifierBits(e), repeat: e.repeat });
  // The browser keeps its full screen and developer tools keys; the program has every other.
  if (e.key !== 'F11' && e.key !== 'F12') e.preventDefault();
});
window.addEventListener('keyup', (e) => {
  if (!forProgram(e)) return;
  qv.push({ type: 2, code: e.code, key: e.key, modifiers: modifierBits(e), repeat: false });
  e.preventDefault();
});
// A key held while the focus left is let go elsewhere: a half-typed Alt code is forgotten.
window.addEventListener('blur', () => qv.push({ type: 4 }));

// A tap on the canvas brings up the on-screen keyboard; what it types goes to the program. A
// click gives the canvas the keyboard focus.
let lastPointer = 'mouse';
canvas.addEventListener('pointerdown', (e) => {
  lastPointer = e.pointerType;
  if (e.pointerType === 'mouse') return;
  e.preventDefault();
  touchKeys.focus();
});
canvas.addEventListener('click', () => {
  if (lastPointer === 'mouse') canvas.focus();
});
touchKeys.addEventListener('beforeinput', (e) => {
  if (qv.pushEdit(e.inputType)) e.preventDefault();
});
touchKeys.addEventListener('input', () => {
  if (touchKeys.value !== '') qv.push({ type: 3, key: touchKeys.value });
  touchKeys.value = '';
});

// ---- The layout: the screen as large as fits, and the key pad beside or below it ----

// How a 640 x 480 frame is shown in `width` x `height` CSS px at `ratio` device px per CSS px:
// as large as fits at 4:3, and never by dropping a row or column of pixels. A whole number of
// device pixels per pixel, sharp, when that fills at least 90 % of the room; otherwise the
// frame is drawn at the smallest whole multiple at least as large as the room and the browser
// scales that down smoothly (by more than one half, so every pixel row and column still shows).
function scaleFor(width, height, ratio) {
  const fill = Math.min(width * ratio / 640, height * ratio / 480);  // device px per pixel
  const whole = Math.floor(fill);
  if (whole >= 1 && whole >= 0.9 * fill) return { device: whole, multiple: 1, smooth: false };
  return { device: fill, multiple: Math.max(1, Math.ceil(fill)), smooth: true };
}

// The key pad's size in CSS px: 7 columns and 4 rows of keys at least 44 px, with 4 px gaps
// and padding.
const PAD_ROWS = 4;
const PAD_COLUMNS = 7;
const PAD_SPACE = 4;
const padExtent = (count, key) => count * key + (count + 1) * PAD_SPACE;

let sharpened = false;  // the first frame has been shown
function showFrame() {
  context.imageSmoothingEnabled = false;
  context.drawImage(frame, 0, 0, canvas.width, canvas.height);
}

// Upright the pad goes below the screen, and beside it where that leaves the screen larger;
// it never covers the screen.
function layout() {
  const room = play.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  let width = room.width;
  let height = room.height;
  let beside = false;
  if (!pad.hidden) {
    const size = (w, h) => scaleFor(w, h, ratio).device;
    const belowHeight = height - padExtent(PAD_ROWS, 52);
    const besideWidth = width - padExtent(PAD_COLUMNS, 48);
    beside = size(besideWidth, height) > size(width, belowHeight);
    if (beside) width = besideWidth; else height = belowHeight;
  }
  const { device, multiple: wanted, smooth } = scaleFor(Math.max(width, 1), Math.max(height, 1),
                                                       ratio);
  // A drawing buffer of 4 or 9 times the pixels costs the first frame tens of milliseconds;
  // until that frame is shown, the browser smooths the 640 x 480 one.
  const multiple = sharpened ? wanted : 1;
  const cssWidth = 640 * device / ratio;
  const cssHeight = 480 * device / ratio;
  if (canvas.width !== 640 * multiple) {
    canvas.width = 640 * multiple;
    canvas.height = 480 * multiple;
    showFrame();
  }
  canvas.classList.toggle('smooth', smooth);
  canvas.style.width = `${cssWidth}px`;
  canvas.style.height = `${cssHeight}px`;
  play.classList.toggle('beside', beside);
  // Keys grow into the room the screen leaves, up to 64 px.
  const keyRoom = beside ? room.height : room.height - cssHeight;
  const key = Math.max(44, Math.min(64, (keyRoom - (PAD_ROWS + 1) * PAD_SPACE) / PAD_ROWS));
  pad.style.setProperty('--key-height', `${Math.floor(key)}px`);
  pad.style.setProperty('--pad-width', `${room.width - width}px`);
  stage.style.flex = pad.hidden || beside ? '' : `0 0 ${cssHeight}px`;
}
new ResizeObserver(layout).observe(play);

// ---- The key pad: keys for a touch screen ----

// Each key as the key event a keyboard sends for it ([name, code, key, modifier bits, shown,
// class]), so that it goes the way of a real key press (PageKeyboard in browser_view.cpp) and
// nothing is typed twice. The name is the button's accessible name.
const PAD_KEYS = [
  ['7', 'Digit7', '7'], ['8', 'Digit8', '8'], ['9', 'Digit9', '9'],
  ['Backspace', 'Backspace', 'Backspace', 0, null, 'wide small'], ['Esc', 'Escape', 'Escape'],
  ['Ctrl+Break', 'Pause', 'Cancel', 1, 'Ctrl+\u200bBreak', 'small'],
  ['4', 'Digit4', '4'], ['5', 'Digit5', '5'], ['6', 'Digit6', '6'], ['-', 'Minus', '-'],
  ['E', 'KeyE', 'E', 4], ['Ins', 'Insert', 'Insert'], ['Del', 'Delete', 'Delete'],
  ['1', 'Digit1', '1'], ['2', 'Digit2', '2'], ['3', 'Digit3', '3'], ['.', 'Period', '.'],
  ['Home', 'Home', 'Home', 0, null, 'small'], ['Up', 'ArrowUp', 'ArrowUp', 0, '\u2191'],
  ['End', 'End', 'End', 0, null, 'small'],
  ['0', 'Digit0', '0', 0, null, 'wide'], ['Enter', 'Enter', 'Enter', 0, null, 'wide'],
  ['Left', 'ArrowLeft', 'ArrowLeft', 0, '\u2190'], ['Down', 'ArrowDown', 'ArrowDown', 0, '\u2193'],
  ['Right', 'ArrowRight', 'ArrowRight', 0, '\u2192'],
];

// Made when first shown: a page with a keyboard starts without them.
function makePad() {
  for (const [name, code, key, modifiers = 0, shown = null, kind = ''] of PAD_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = shown || name;
    if (shown) button.setAttribute('aria-label', name);
    if (kind) button.className = kind;
    button.dataset.code = code;
    button.dataset.key = key;
    button.dataset.modifiers = modifiers;
    pad.appendChild(button);
  }
}
// A tap leaves the focus where it was (the canvas, or the phone's keyboard), and a long press
// is a held key, not a request for a menu.
for (const type of ['pointerdown', 'mousedown', 'contextmenu']) {
  pad.addEventListener(type, (e) => e.preventDefault());
}
// A held key repeats as a PC keyboard's does: again after PAD_DELAY ms, then every PAD_RATE
// ms. Enter, Esc and Ctrl+Break act once (a held Enter would run the calculation over and
// over), and so does Ins, which switches the typing mode: repeated, it would leave the mode to
// chance.
const PAD_DELAY = 500;
const PAD_RATE = 33;
const PAD_ONCE = new Set(['Enter', 'Escape', 'Pause', 'Insert']);
function padPress(button, type, repeat) {
  const { code, key } = button.dataset;
  if (type === 1 && !repeat) qv.pendingKeyAt = performance.now();
  qv.push({ type, code, key, modifiers: Number(button.dataset.modifiers), repeat });
}
// The key held on the pad, if any: its button, the pointer holding it and its one timer.
let held = null;
function padRelease() {
  if (!held) return;
  clearTimeout(held.timer);
  if (!qv.ended) padPress(held.button, 2, false);
  held = null;
}
function padRepeat() {
  // No repeat waits behind one the program has not taken yet, so that none outlives the press.
  if (qv.events.length === 0) padPress(held.button, 1, true);
  held.timer = setTimeout(padRepeat, PAD_RATE);
}
// A pointer presses a key as it comes down: one pointerdown however the device also reports a
// touch, and a long press, which has no click, still presses it.
let pointerPressed = null;  // the button whose click is the end of a pointer's press
pad.addEventListener('pointerdown', (e) => {
  const button = e.target.closest('button');
  if (!button || qv.ended || e.button !== 0) return;
  padRelease();
  pointerPressed = button;
  // A finger is held to the key it came down on unless let go here; then sliding off the key
  // lets it go, as the mouse leaving it does.
  if (button.hasPointerCapture(e.pointerId)) button.releasePointerCapture(e.pointerId);
  padPress(button, 1, false);
  held = { button, pointerId: e.pointerId, timer: null };
  if (!PAD_ONCE.has(button.dataset.code)) held.timer = setTimeout(padRepeat, PAD_DELAY);
});
// Watched on the window: a key let go where the pad is no longer (hidden meanwhile) is let go.
const heldBy = (e) => held && e.pointerId === held.pointerId;
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
  window.addEventListener(type, (e) => { if (heldBy(e)) padRelease(); }, true);
}
// Chromium sends pointerleave only where an element (not the window) listens for it.
pad.addEventListener('pointerleave', (e) => {
  if (heldBy(e) && e.target === held.button) padRelease();
}, true);
window.addEventListener('blur', padRelease);
document.addEventListener('visibilitychange', () => { if (document.hidden) padRelease(); });
// A key pressed without a pointer (from the keyboard, or a screen reader's action) comes as a
// click alone: a click of no count, or one no pointer began.
pad.addEventListener('click', (e) => {
  const button = e.target.closest('button');
  const ofPointer = button === pointerPressed && e.detail !== 0;
  pointerPressed = null;
  if (!button || qv.ended || ofPointer) return;
  padPress(button, 1, false);
  padPress(button, 2, false);
});

// Shown at first where the device has no fine pointer, and hidden once a keyboard is used,
// until the user chooses with the Key pad button (the choice is remembered).
// Where the browser refuses storage (blocked site data), the choice lasts for the visit.
function stored(value) {
  try {
    if (value !== undefined) localStorage.setItem('quadrivox-pad', value);
    return localStorage.getItem('quadrivox-pad');
  } catch {
    return value ?? null;
  }
}
let padChosen = stored();
function showPad(shown) {
  if (shown && !pad.firstChild) makePad();
  if (!shown) padRelease();
  pad.hidden = !shown;
  padToggle.setAttribute('aria-pressed', String(shown));
}
// At the start the resize observer lays the page out, before it is first drawn.
showPad(padChosen ? padChosen === 'shown' : !matchMedia('(any-pointer: fine)').matches);
padToggle.addEventListener('click', () => {
  padChosen = pad.hidden ? 'shown' : 'hidden';
  stored(padChosen);
  showPad(padChosen === 'shown');
  layout();
});
window.addEventListener('keydown', (e) => {
  if (padChosen || pad.hidden || e.target === touchKeys || e.isComposing ||
      e.key === 'Unidentified' || e.keyCode === 229) return;
  showPad(false);
  layout();
});

function say(text) {
  statusLine.textContent = text;
  setTimeout(() => { if (statusLine.textContent === text) statusLine.textContent = ''; }, 2000);
}

document.getElementById('save-png').addEventListener('click', () => {
  frame.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'quadrivox.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
  canvas.focus();
});

document.getElementById('copy-text').addEventListener('click', async () => {
  const text = qv.plainText();
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without the clipboard interface (or its permission): the old way.
    const area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  say('Copied');
  canvas.focus();
});

// ---- Loading: the program's download, counted as it arrives ----

const loadingText = document.getElementById('loading-text');
const loadingProgress = document.getElementById('loading-progress');

// The response to `url`, passing through a count of its bytes for the loading indicator. Where
// the size is unknown (or is that of a compressed body) it says how much has come.
function fetchCounted(url) {
  return fetch(url, { credentials: 'same-origin' }).then((response) => {
    if (!response.ok || !response.body) return response;
    const total = response.headers.get('Content-Encoding') ? 0
      : Number(response.headers.get('Content-Length'));
    let loaded = 0;
    let pending = false;  // a frame is to show the figure
    const show = () => {
      pending = false;
      if (total) loadingProgress.value = Math.min(loaded / total, 1);
      loadingText.textContent = total ? `Loading\u2026 ${Math.round(100 * loadingProgress.value)} %`
        : `Loading\u2026 ${Math.round(loaded / 1024)} KB`;
    };
    // The figure once a frame, not once a chunk: the page has the program to start meanwhile.
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        loaded += chunk.byteLength;
        if (!pending) requestAnimationFrame(show);
        pending = true;
        controller.enqueue(chunk);
      },
      flush: show,
    }));
    return new Response(counted, { status: response.status, headers: response.headers });
  });
}

// The program is compiled while its loader is still arriving (a server that does not call it
// application/wasm gets it compiled from the bytes instead).
const wasmFile = 'quadrivox.wasm';
const compiled = WebAssembly.compileStreaming(fetchCounted(wasmFile))
  .catch(() => fetch(wasmFile, { credentials: 'same-origin' })
    .then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

function startQuadrivox() {
  const module = {
    qv,
    instantiateWasm(imports, receive) {
      compiled.then((wasm) => WebAssembly.instantiate(wasm, imports)
        .then((instance) => receive(instance, wasm)))
        .catch(couldNotStart);
      return {};
    },
  };
  qv.module = module;
  createQuadrivox(module).catch(couldNotStart);
}

function couldNotStart(error) {
  statusLine.textContent = `The program could not start: ${error}`;
  loading.hidden = true;
}

// ---- Leaving: a reload or a closed tab ends the run, and nothing of it is kept ----

// Once the program has had a key, the browser asks first.
window.addEventListener('beforeunload', (e) => {
  if (!qv.keysGiven || qv.ended) return;
  e.preventDefault();
  e.returnValue = '';
});

canvas.focus();
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
