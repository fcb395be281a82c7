'use strict';
// The page around the program: the canvas at a whole-number scale, the keyboard (and the
// on-screen keyboard of a touch device), the bell, the end of the program, the two controls and
// the service worker. The program's side of each is src/views/browser/browser_view.cpp; it reaches this
// file as Module.qv.

const canvas = document.getElementById('screen');
const stage = document.getElementById('stage');
const touchKeys = document.getElementById('touch-keys');
const endedBox = document.getElementById('ended');
const statusLine = document.getElementById('status');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(640, 480);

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
  module: null,
  // Figures the page's tests read: when the title was first drawn, and key-to-canvas times.
  firstKeyWaitAt: null,
  pendingKeyAt: null,
  keyLatencies: [],

  takeEvent() {
    return this.events.shift() || null;
  },
  push(event) {
    this.events.push(event);
    if (this.resume) this.resume();
  },
  present(rgba) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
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
  const named = { insertLineBreak: 'Enter', insertParagraph: 'Enter',
                  deleteContentBackward: 'Backspace' }[e.inputType];
  if (!named) return;
  e.preventDefault();
  qv.push({ type: 1, code: named, key: named, modifiers: 0, repeat: false });
});
touchKeys.addEventListener('input', () => {
  if (touchKeys.value !== '') qv.push({ type: 3, key: touchKeys.value });
  touchKeys.value = '';
});

// The canvas enlarged by the largest whole number of device pixels that fits.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const room = stage.getBoundingClientRect();
  const scale = Math.floor(Math.min(room.width * ratio / 640, room.height * ratio / 480));
  const factor = scale >= 1 ? scale / ratio : Math.min(room.width / 640, room.height / 480);
  canvas.style.width = `${640 * factor}px`;
  canvas.style.height = `${480 * factor}px`;
}
new ResizeObserver(fit).observe(stage);
fit();

function say(text) {
  statusLine.textContent = text;
  setTimeout(() => { if (statusLine.textContent === text) statusLine.textContent = ''; }, 2000);
}

document.getElementById('save-png').addEventListener('click', () => {
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'quadrivox.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
  canvas.focus();
});

document.getElementById('copy-text').addEventListener('click', async () => {
  const text = qv.screenText();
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

// The program is compiled while its loader is still arriving (a server that does not call it
// application/wasm gets it compiled from the bytes instead).
const wasmFile = 'quadrivox.wasm';
const compiled = WebAssembly.compileStreaming(fetch(wasmFile, { credentials: 'same-origin' }))
  .catch(() => fetch(wasmFile, { credentials: 'same-origin' })
    .then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

function startQuadrivox() {
  const module = {
    qv,
    instantiateWasm(imports, receive) {
      compiled.then((wasm) => WebAssembly.instantiate(wasm, imports)
        .then((instance) => receive(instance, wasm)))
        .catch((error) => { statusLine.textContent = `The program could not start: ${error}`; });
      return {};
    },
  };
  qv.module = module;
  createQuadrivox(module).catch((error) => {
    statusLine.textContent = `The program could not start: ${error}`;
  });
}

canvas.focus();
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  });
}
