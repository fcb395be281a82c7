// The page's keyboard events (as the DOM names them) as console keys: the layout, AltGr, the
// number pad as the browser reports it, Ctrl+Pause in its two forms, and the on-screen keyboard.
// The PC keyboard rules themselves are the window's, tested with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/browser/browser_view.h"

namespace qv::browser {
namespace {

// One page event as the table writes it. `code` names the physical key and `key` is what the
// layout made of it, so Z on a layout that has it in Y's place is "KeyY" with "z". Down events use
// both with the modifiers, Up events only `code`, Text events only `key`, which is why those leave
// `code` empty.
struct Event {
  enum Type { Down, Up, Text } type;
  const char* code;
  const char* key;  // for Text: the text
  // The modifiers held during the event, as OR-ed flags. Only the Down branch of the loop passes
  // them on, so an Up or Text row can leave them at 0.
  int modifiers = 0;
};

// `keys` is the exact list expected in order, so an empty list means the events must queue
// nothing. A break is expected apart from it: Ctrl+Pause has no keys and `breakRequested` true,
// while Pause alone has neither.
struct Case {
  const char* what;
  std::vector<Event> events;
  std::vector<Key> keys;
  bool breakRequested = false;
};

// Both flags at once, for the row where AltGr arrives as Ctrl and Alt together with its own flag.
// That row must still give '[' and not a control code or an Alt key.
constexpr int kCtrlAlt = kCtrl | kAlt;

// Each row is played through the keyboard and its queue compared. In the Alt+2 4 8 row the second
// digit arrives with the key "ArrowLeft", yet the result is 248: the 4 has to come from the code
// "Numpad4". Nothing is queued for the digits themselves, only the one character once Alt goes up.
TEST(PageKeyboard, EventsBecomeKeys) {
  const Case cases[] = {
      {"a letter types itself", {{Event::Down, "KeyA", "a"}}, {CharKey('a')}},
      {"Shift+letter", {{Event::Down, "KeyA", "A", kShift}}, {CharKey('A')}},
      {"space", {{Event::Down, "Space", " "}}, {CharKey(' ')}},
      {"a shifted digit", {{Event::Down, "Digit1", "!", kShift}}, {CharKey('!')}},
      {"é is its code page 437 code", {{Event::Down, "Quote", "é"}}, {CharKey(130)}},
      {"° likewise", {{Event::Down, "Backquote", "°", kShift}}, {CharKey(248)}},
      {"a character without a code is refused",
       {{Event::Down, "KeyE", "€", kAltGraph}},
       {Key::Refused}},
      {"a dead key types nothing yet", {{Event::Down, "BracketLeft", "Dead"}}, {}},
      // Ctrl+letter follows the layout's letter, else the key's place.
      {"Ctrl+Z on a layout with Z where Y is", {{Event::Down, "KeyY", "z", kCtrl}}, {CharKey(26)}},
      {"Ctrl+C on a layout without Latin letters",
       {{Event::Down, "KeyC", "с", kCtrl}},
       {CharKey(3)}},
      {"Ctrl+Shift+letter", {{Event::Down, "KeyB", "B", kCtrl | kShift}}, {CharKey(2)}},
      {"Ctrl+6", {{Event::Down, "Digit6", "6", kCtrl}}, {CharKey(30)}},
      {"Ctrl+2", {{Event::Down, "Digit2", "2", kCtrl}}, {Key::Refused}},
      {"Ctrl+[", {{Event::Down, "BracketLeft", "[", kCtrl}}, {CharKey(27)}},
      {"Ctrl+\\", {{Event::Down, "Backslash", "\\", kCtrl}}, {CharKey(28)}},
      {"Ctrl+]", {{Event::Down, "BracketRight", "]", kCtrl}}, {CharKey(29)}},
      {"Ctrl+- where the layout has it", {{Event::Down, "Slash", "-", kCtrl}}, {CharKey(31)}},
      // AltGr types characters; some systems report it as Ctrl+Alt as well.
      {"AltGr+8 types [", {{Event::Down, "Digit8", "[", kCtrlAlt | kAltGraph}}, {CharKey('[')}},
      {"AltGr+Q types @", {{Event::Down, "KeyQ", "@", kAltGraph}}, {CharKey('@')}},
      {"Alt+letter", {{Event::Down, "KeyX", "x", kAlt}}, {AltKey('X')}},
      // The grey keys.
      {"Enter", {{Event::Down, "Enter", "Enter"}}, {Key::Enter}},
      {"Ctrl+Enter", {{Event::Down, "Enter", "Enter", kCtrl}}, {CharKey(10)}},
      {"number pad Enter", {{Event::Down, "NumpadEnter", "Enter"}}, {Key::Enter}},
      {"Esc", {{Event::Down, "Escape", "Escape"}}, {Key::Esc}},
      {"Backspace", {{Event::Down, "Backspace", "Backspace"}}, {Key::Backspace}},
      {"Shift+Tab", {{Event::Down, "Tab", "Tab", kShift}}, {Key::ShiftTab}},
      {"Left", {{Event::Down, "ArrowLeft", "ArrowLeft"}}, {Key::Left}},
      {"Ctrl+Right", {{Event::Down, "ArrowRight", "ArrowRight", kCtrl}}, {Key::CtrlRight}},
      {"Ctrl+PgDn", {{Event::Down, "PageDown", "PageDown", kCtrl}}, {Key::CtrlPgDn}},
      {"Alt+Home", {{Event::Down, "Home", "Home", kAlt}}, {Key::Refused}},
      {"Ins, Del",
       {{Event::Down, "Insert", "Insert"}, {Event::Down, "Delete", "Delete"}},
       {Key::Ins, Key::Del}},
      {"F1", {{Event::Down, "F1", "F1"}}, {FunctionKey(1)}},
      {"F12", {{Event::Down, "F12", "F12"}}, {FunctionKey(12)}},
      {"Shift+F1", {{Event::Down, "F1", "F1", kShift}}, {Key::Refused}},
      // The window's screenshot and copy keys: the page has buttons for them instead.
      {"Ctrl+F5", {{Event::Down, "F5", "F5", kCtrl}}, {Key::Refused}},
      {"Ctrl+F6", {{Event::Down, "F6", "F6", kCtrl}}, {Key::Refused}},
      {"F13", {{Event::Down, "F13", "F13"}}, {Key::Refused}},
      {"a modifier alone", {{Event::Down, "ShiftLeft", "Shift", kShift}}, {}},
      // The number pad: the browser has applied Num Lock (and Shift) to .key.
      {"number pad digit", {{Event::Down, "Numpad7", "7"}}, {CharKey('7')}},
      {"number pad without Num Lock", {{Event::Down, "Numpad7", "Home"}}, {Key::Home}},
      {"Shift+number pad with Num Lock",
       {{Event::Down, "Numpad4", "ArrowLeft", kShift}},
       {Key::Left}},
      {"number pad 5 without Num Lock", {{Event::Down, "Numpad5", "Clear"}}, {}},
      {"number pad point", {{Event::Down, "NumpadDecimal", "."}}, {CharKey('.')}},
      {"number pad comma", {{Event::Down, "NumpadDecimal", ","}}, {CharKey(',')}},
      {"number pad Del", {{Event::Down, "NumpadDecimal", "Delete"}}, {Key::Del}},
      {"number pad +", {{Event::Down, "NumpadAdd", "+"}}, {CharKey('+')}},
      // Alt with number-pad digits: the code when Alt is let go, whatever Num Lock says.
      {"Alt+2 4 8",
       {{Event::Down, "AltLeft", "Alt", kAlt},
        {Event::Down, "Numpad2", "2", kAlt},
        {Event::Up, "Numpad2", "2", kAlt},
        {Event::Down, "Numpad4", "ArrowLeft", kAlt},
        {Event::Down, "Numpad8", "8", kAlt},
        {Event::Up, "AltLeft", "Alt"}},
       {CharKey(248)}},
      {"right Alt+6 5",
       {{Event::Down, "Numpad6", "6", kAlt},
        {Event::Down, "Numpad5", "5", kAlt},
        {Event::Up, "AltRight", "Alt"}},
       {CharKey('A')}},
      {"Alt let go with no digits",
       {{Event::Down, "AltLeft", "Alt", kAlt}, {Event::Up, "AltLeft", "Alt"}},
       {}},
      {"the top row's digits are Alt+digit",
       {{Event::Down, "Digit4", "4", kAlt}, {Event::Up, "AltLeft", "Alt"}},
       {AltKey('4')}},
      // Ctrl+Break.
      {"Ctrl+Pause", {{Event::Down, "Pause", "Pause", kCtrl}}, {}, true},
      {"Ctrl+Pause named Cancel", {{Event::Down, "Pause", "Cancel", kCtrl}}, {}, true},
      {"Ctrl+Scroll Lock", {{Event::Down, "ScrollLock", "ScrollLock", kCtrl}}, {}, true},
      {"Pause alone", {{Event::Down, "Pause", "Pause"}}, {}},
      // The on-screen keyboard sends text.
      {"on-screen keyboard text",
       {{Event::Text, "", "3,5"}},
       {CharKey('3'), CharKey(','), CharKey('5')}},
      {"on-screen keyboard: a new line is Enter, ° its code",
       {{Event::Text, "", "x\n°"}},
       {CharKey('x'), Key::Enter, CharKey(248)}},
      {"on-screen keyboard: no code, malformed bytes",
       {{Event::Text, "", "€\xff"}},
       {Key::Refused}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message; the checks below are shared by all rows and would not
    // tell which one failed.
    SCOPED_TRACE(c.what);
    // New for each row, because the keyboard keeps state between events: digits typed with Alt in
    // one row must not reach an Alt release in the next.
    PageKeyboard keyboard;
    KeyBuffer keys;
    for (const Event& e : c.events) {
      switch (e.type) {
        case Event::Down:
          // The `false` says this is a first press, not a repeat of a held key.
          keyboard.KeyDown(e.code, e.key, e.modifiers, false, keys);
          break;
        case Event::Up:
          keyboard.KeyUp(e.code, keys);
          break;
        case Event::Text:
          // The whole string goes in one call and may give several keys: "3,5" gives three.
          keyboard.Text(e.key, keys);
          break;
      }
    }
    // Emptied into a vector so that one comparison covers the number of keys, their order and
    // their values; a surplus key fails the row too.
    std::vector<Key> got;
    while (!keys.Empty()) got.push_back(keys.Pop());
    EXPECT_EQ(got, c.keys);
    // Read after the queue has been emptied: the break request is a flag of the buffer, not a key
    // in it, and popping keys does not clear it.
    EXPECT_EQ(keys.BreakRequested(), c.breakRequested);
  }
}

// The switch to full screen is asked of the keyboard object, not of the key buffer, so Alt+Enter
// must not leave an Enter for the program to read.
TEST(PageKeyboard, AltEnterAsksForFullScreenOnce) {
  PageKeyboard keyboard;
  KeyBuffer keys;
  keyboard.KeyDown("Enter", "Enter", kAlt, false, keys);
  keyboard.KeyDown("Enter", "Enter", kAlt, true, keys);  // held: no second switch
  EXPECT_TRUE(keys.Empty());
  // Taking the request also clears it. Two key-down events came before, yet the second call gives
  // false, so the repeat added no request.
  EXPECT_TRUE(keyboard.TakeFullScreenToggle());
  EXPECT_FALSE(keyboard.TakeFullScreenToggle());
}

// A held key's repeats (the page's key pad sends them too) are the key again, a character
// typed again, as a held key in the window.
TEST(PageKeyboard, RepeatsOfAHeldKeyAreTheKeyAgain) {
  // Each entry must queue exactly one key when pressed, as the size checks below count on it. They
  // cover an editing key, a digit, a shifted letter and an arrow.
  const Event held[] = {{Event::Down, "Backspace", "Backspace"},
                        {Event::Down, "Digit7", "7"},
                        {Event::Down, "KeyE", "E", kShift},
                        {Event::Down, "ArrowLeft", "ArrowLeft"}};
  for (const Event& e : held) {
    SCOPED_TRACE(e.code);
    PageKeyboard keyboard;
    KeyBuffer first;
    keyboard.KeyDown(e.code, e.key, e.modifiers, false, first);
    ASSERT_EQ(first.Size(), 1u);
    // A second buffer keeps the repeats apart from the first press, which stays in `first` to be
    // compared with.
    KeyBuffer repeats;
    keyboard.KeyDown(e.code, e.key, e.modifiers, true, repeats);
    keyboard.KeyDown(e.code, e.key, e.modifiers, true, repeats);
    // ASSERT rather than EXPECT, since the two Pop calls below need two keys to be there.
    ASSERT_EQ(repeats.Size(), 2u);
    // Front leaves the key in `first`, so both repeats can be checked against the same one.
    EXPECT_EQ(repeats.Pop(), first.Front());
    EXPECT_EQ(repeats.Pop(), first.Front());
  }
}

// Reset drops the digits gathered so far: the 6 typed before it gives nothing when Alt goes up,
// and the 9 typed afterwards gives code 9, not 69.
TEST(PageKeyboard, FocusLostForgetsAHalfTypedCode) {
  PageKeyboard keyboard;
  KeyBuffer keys;
  keyboard.KeyDown("Numpad6", "6", kAlt, false, keys);
  keyboard.Reset();
  keyboard.KeyUp("AltLeft", keys);
  EXPECT_TRUE(keys.Empty());
  // No key-down for Alt itself is sent; the Alt flag on the digit is enough to start a code.
  keyboard.KeyDown("Numpad9", "9", kAlt, false, keys);
  keyboard.KeyUp("AltLeft", keys);
  ASSERT_EQ(keys.Size(), 1u);
  EXPECT_EQ(keys.Pop(), CharKey(9));
}

}  // namespace
}  // namespace qv::browser
