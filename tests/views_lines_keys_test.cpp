// The line view's keys: what a terminal sends in its normal mode, decoded as the terminal view
// decodes its input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/lines/line_keys.h"

namespace qv {
namespace {

std::vector<Key> KeysOf(const std::string& bytes) {
  const lines::DecodedInput decoded = lines::DecodeTerminalInput(bytes, true);
  EXPECT_EQ(decoded.used, bytes.size()) << bytes;
  return terminal::DecodeKeys(decoded.inputs, lines::ModifiedKeyCodes());
}

TEST(LineKeys, TheSequencesOfTheEditingAndFunctionKeys) {
  const struct {
    const char* bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[A", {Key::Up}},
      {"\x1b[B", {Key::Down}},
      {"\x1b[C\x1b[D", {Key::Right, Key::Left}},
      {"\x1bOA", {Key::Up}},  // a terminal left in keypad mode by another program
      {"\x1b[H\x1b[1~\x1b[7~", {Key::Home, Key::Home, Key::Home}},
      {"\x1b[F\x1b[4~\x1bOF", {Key::End, Key::End, Key::End}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Key::Ins, Key::Del, Key::PgUp, Key::PgDn}},
      {"\x1b[1;5D\x1b[1;5C", {Key::CtrlLeft, Key::CtrlRight}},
      {"\x1b[1;5H\x1b[1;5F", {Key::CtrlHome, Key::CtrlEnd}},
      {"\x1b[5;5~\x1b[6;5~", {Key::CtrlPgUp, Key::CtrlPgDn}},
      {"\x1b[1;2D", {Key::Left}},  // Shift does not change a grey key
      {"\x1b[Z", {Key::ShiftTab}},
      {"\x1bOP\x1bOS", {FunctionKey(1), FunctionKey(4)}},
      {"\x1b[15~\x1b[17~\x1b[24~", {FunctionKey(5), FunctionKey(6), FunctionKey(12)}},
      {"\x1b[[A\x1b[[E", {FunctionKey(1), FunctionKey(5)}},  // the Linux console
      {"\x1bOM", {Key::Enter}},
      // Known keys with modifiers the program has no use for, and unknown sequences: each one
      // refused key, nothing of it typed.
      {"\x1b[1;5A", {Key::Refused}},
      {"\x1b[15;5~", {Key::Refused}},
      {"\x1b[99~", {Key::Refused}},
      {"\x1b[200~x", {Key::Refused, CharKey('x')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysOf(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(LineKeys, CharactersControlsAndAlt) {
  EXPECT_EQ(KeysOf("1,5\r"),
            (std::vector<Key>{CharKey('1'), CharKey(','), CharKey('5'), Key::Enter}));
  EXPECT_EQ(KeysOf("\x7f\t\x03"), (std::vector<Key>{Key::Backspace, Key::Tab, CharKey(3)}));
  EXPECT_EQ(KeysOf("\xC3\xA9\xC2\xB0"), (std::vector<Key>{CharKey(130), CharKey(248)}));  // é °
  EXPECT_EQ(KeysOf("\x1bx"), (std::vector<Key>{AltKey('X')}));
  EXPECT_EQ(KeysOf("\x1b"), (std::vector<Key>{Key::Esc}));
  EXPECT_EQ(KeysOf("\xFF"), (std::vector<Key>{Key::Refused}));  // not UTF-8
}

TEST(LineKeys, WhatIsCutOffWaitsForTheRestUnlessNothingMoreComes) {
  for (const std::string cut : {"\x1b", "\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xC3"}) {
    const std::string bytes = "7" + cut;
    const lines::DecodedInput waiting = lines::DecodeTerminalInput(bytes, false);
    EXPECT_EQ(waiting.used, 1u) << testing::PrintToString(cut);
    EXPECT_EQ(waiting.inputs.size(), 1u) << testing::PrintToString(cut);
    EXPECT_EQ(lines::DecodeTerminalInput(bytes, true).used, bytes.size());
  }
  // The rest arrived: the whole key.
  EXPECT_EQ(KeysOf("7\x1b[1;5D"), (std::vector<Key>{CharKey('7'), Key::CtrlLeft}));
}

}  // namespace
}  // namespace qv
