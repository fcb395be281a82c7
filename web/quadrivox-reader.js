'use strict';
// The page for a screen reader: the screen's rows as a list of text, a log that tells each row
// the program finishes and each prompt it waits on, the text field the keys go to (the prompt
// its name, the line being edited its value and caret) and F6 between the screen and the page's
// buttons. The program's side is the browser view (src/views/browser/browser_view.cpp), which
// calls Module.qv.reader.

(() => {
  const qv = window.quadrivox;
  const loading = document.getElementById('loading');
  const canvas = document.getElementById('screen');
  const line = document.getElementById('line');
  const mirror = document.getElementById('mirror');
  const spoken = document.getElementById('spoken');
  const lineContext = document.getElementById('line-context');

  const ROWS = 30;
  const PROMPT = 1;
  // More lines than this within FLOOD_MS (a tour, a long paste) is a flood: the log says so once
  // and tells nothing more until the program has been quiet for QUIET_MS; then the prompt.
  const FLOOD_LINES = 60;
  const FLOOD_MS = 2000;
  const QUIET_MS = 1000;
  // The log keeps this many lines: a screen reader reads what is added, not what stays.
  const LOG_KEPT = 40;

  let rows = new Array(ROWS).fill('');
  let prompt = '';
  let cursorRow = 0;  // the text cursor's row: the prompt's, while a line is edited
  let toldAt = [];
  let flooded = false;
  let quietTimer = null;

  // ---- The rows, as list items that keep their place on the screen ----

  function showRows(text) {
    const now = text.split('\n').slice(0, ROWS).map((row) => row.trim());
    while (now.length < ROWS) now.push('');
    rows = now;
    // Only rows with text are items; each keeps its row number as its position, so that a
    // reader can tell where on the screen it stands. Items are changed only where the text did,
    // so that a reader's place in the list is kept.
    const items = new Map(Array.from(mirror.children, (item) => [Number(item.dataset.row), item]));
    let before = null;
    for (let row = ROWS; row >= 1; row--) {
      const wanted = rows[row - 1];
      let item = items.get(row);
      if (!wanted) {
        if (item) item.remove();
        continue;
      }
      if (!item) {
        item = document.createElement('li');
        item.dataset.row = String(row);
        item.setAttribute('aria-posinset', String(row));
        item.setAttribute('aria-setsize', String(ROWS));
        mirror.insertBefore(item, before);
      }
      if (item.textContent !== wanted) item.textContent = wanted;
      before = item;
    }
    loading.removeAttribute('aria-busy');
    describeLine();
  }

  // ---- The log: finished rows and prompts, never the characters typed ----

  function tell(text) {
    const entry = document.createElement('p');
    entry.textContent = text;
    spoken.appendChild(entry);
    while (spoken.childElementCount > LOG_KEPT) spoken.firstElementChild.remove();
  }

  function say(kind, text) {
    const words = text.trim();
    if (kind === PROMPT) {
      prompt = words;
      line.setAttribute('aria-label', words);
    }
    const now = performance.now();
    toldAt = toldAt.filter((t) => now - t < FLOOD_MS);
    if (flooded || toldAt.length >= FLOOD_LINES) {
      if (!flooded) tell('More output than can be read aloud; the screen text has it.');
      flooded = true;
      clearTimeout(quietTimer);
      quietTimer = setTimeout(() => {
        flooded = false;
        toldAt = [];
        if (prompt) tell(prompt);
      }, QUIET_MS);
      return;
    }
    toldAt.push(now);
    tell(words);
  }

  // ---- The text field: what the program asks, and the answer so far ----

  // The rest of the screen describes the prompt: for a menu, its choices.
  function describeLine() {
    const context = rows.filter((r, i) => r && i !== cursorRow - 1).join('\n');
    if (lineContext.textContent !== context) lineContext.textContent = context;
  }

  // `open`: keys go to the question now (else the field is left empty until the next one).
  function question(open, text, caret, row) {
    const value = open ? text : '';
    if (line.value !== value) line.value = value;
    if (document.activeElement === line) line.setSelectionRange(caret, caret);
    cursorRow = row;
    describeLine();
  }

  qv.reader = { rows: showRows, say, question };
  qv.plainText = () =>
    (qv.module ? qv.module.UTF8ToString(qv.module._qv_plain_text()) : '');

  // ---- Focus: the keys go to the field; F6 goes between it and the page's buttons ----

  // Whatever gives the canvas the focus (a click, the page's own calls) gives it to the field.
  canvas.addEventListener('focus', () => line.focus());
  if (document.activeElement === canvas || document.activeElement === document.body) line.focus();
  // The field shows the program's line and never edits itself; text that an on-screen keyboard
  // or a screen reader's typing puts in goes to the program as typed text.
  line.addEventListener('beforeinput', (e) => {
    e.preventDefault();
    if (!qv.pushEdit(e.inputType) && e.data) qv.push({ type: 3, key: e.data });
  });

  function controls() {
    return Array.from(document.querySelectorAll('#controls button'))
      .filter((b) => !b.disabled && b.offsetParent !== null);
  }
  // Before the page's own key handling, which gives the program every key: F6 (the program
  // ignores function keys in its lines) is the page's.
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'F6' || e.ctrlKey || e.altKey || e.metaKey || qv.ended) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    const first = controls()[0];
    if (document.activeElement === line || !first) {
      if (first) first.focus();
    } else {
      line.focus();
    }
  }, true);
})();
