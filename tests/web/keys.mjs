// Key scripts (the program's --keys syntax) typed into the page as real key presses: each key
// once the program waits for one and has been given none, as the headless program hands them
// over. {Code N} is Alt held while N is typed on the number pad; {Break} is Ctrl+Pause.

const NAMES = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Del: 'Delete',
  Ins: 'Insert', Home: 'Home', End: 'End', Left: 'ArrowLeft', Right: 'ArrowRight',
  Up: 'ArrowUp', Down: 'ArrowDown', PgUp: 'PageUp', PgDn: 'PageDown', Break: 'Control+Pause',
};
const PREFIXES = { 'Ctrl+': 'Control+', 'Alt+': 'Alt+', 'Shift+': 'Shift+' };

// The presses of a script, each a function of the page's keyboard.
export function presses(script) {
  const out = [];
  for (let i = 0; i < script.length;) {
    const c = String.fromCodePoint(script.codePointAt(i));
    i += c.length;
    if (c === '\n') {
      out.push((k) => k.press('Enter'));
    } else if (c === '{' && script[i] === '{') {
      i++;
      out.push((k) => k.press('{'));
    } else if (c === '{') {
      const end = script.indexOf('}', i);
      if (end < 0) throw new Error(`unclosed { in ${JSON.stringify(script)}`);
      out.push(named(script.slice(i, end)));
      i = end + 1;
    } else {
      out.push((k) => k.press(c));
    }
  }
  return out;
}

function named(name) {
  const code = /^Code (\d+)$/.exec(name);
  if (code) {
    return async (k) => {
      await k.down('Alt');
      for (const digit of code[1]) await k.press(`Numpad${digit}`);
      await k.up('Alt');
    };
  }
  let chord = '';
  for (let found = true; found;) {
    found = false;
    for (const [prefix, playwright] of Object.entries(PREFIXES)) {
      if (name.startsWith(prefix)) {
        chord += playwright;
        name = name.slice(prefix.length);
        found = true;
      }
    }
  }
  // A letter with Ctrl or Alt is the letter's key (lower case: Shift is not held).
  const key = NAMES[name] || (/^F([1-9]|1[0-2])$/.test(name) ? name : null) ||
              (name.length === 1 ? name.toLowerCase() : null);
  if (!key) throw new Error(`no key {${name}}`);
  return (k) => k.press(chord + key);
}

// The key pad's buttons (their accessible names) that type `script`, one name a key; a key the
// pad does not have is an error.
const PAD_NAMES = { '\n': 'Enter', e: 'E', '{Break}': 'Ctrl+Break' };
const PAD_KEYS = new Set(['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', 'E', 'Enter',
  'Backspace', 'Esc', 'Ins', 'Del', 'Home', 'End', 'Left', 'Right', 'Up', 'Down', 'Ctrl+Break']);
export function padNames(script) {
  const names = [];
  for (const [, named, c] of script.matchAll(/(\{[^}]*\})|([^{])/gsu)) {
    const name = PAD_NAMES[named || c] || (named ? named.slice(1, -1) : c);
    if (!PAD_KEYS.has(name)) throw new Error(`the key pad has no key for ${named || JSON.stringify(c)}`);
    names.push(name);
  }
  return names;
}
