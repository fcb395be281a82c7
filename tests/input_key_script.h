#pragma once
// Key sequences for the editor tests, written as the program's key scripts write them:
// characters type themselves, '\n' is Enter, `{{` is a '{', `{Code N}` types code N, `{Break}`
// is Ctrl+Break and `{Name}` is a named key such as {Left}, {Ctrl+Left}, {Ctrl+A}, {Shift+Tab},
// {Alt+X} or {F1}. The tests link no key-script reader, so the names they use are listed here;
// a platform test holds every one of them against the reader, so both mean the same keys.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fake_view.h"

namespace qv::test {

// Every `{Name}` the editor tests may write, spelled as a key script spells it, with its event.
inline const std::map<std::string, FakeEvent, std::less<>>& KeyNames() {
  static const std::map<std::string, FakeEvent, std::less<>> names = [] {
    std::map<std::string, FakeEvent, std::less<>> m = {
        {"Enter", {Key::Enter}},
        {"Esc", {Key::Esc}},
        {"Tab", {Key::Tab}},
        {"Shift+Tab", {Key::ShiftTab}},
        {"Backspace", {Key::Backspace}},
        {"Up", {Key::Up}},
        {"Down", {Key::Down}},
        {"Left", {Key::Left}},
        {"Right", {Key::Right}},
        {"Home", {Key::Home}},
        {"End", {Key::End}},
        {"PgUp", {Key::PgUp}},
        {"PgDn", {Key::PgDn}},
        {"Ins", {Key::Ins}},
        {"Del", {Key::Del}},
        {"Ctrl+Left", {Key::CtrlLeft}},
        {"Ctrl+Right", {Key::CtrlRight}},
        {"Ctrl+Home", {Key::CtrlHome}},
        {"Ctrl+End", {Key::CtrlEnd}},
        {"Ctrl+PgUp", {Key::CtrlPgUp}},
        {"Ctrl+PgDn", {Key::CtrlPgDn}},
        {"Ctrl+Up", {Key::Refused}},
        {"Ctrl+Down", {Key::Refused}},
        {"Ctrl+Ins", {Key::Refused}},
        {"Ctrl+Del", {Key::Refused}},
        {"Ctrl+[", {CharKey(27)}},
        {"Ctrl+\\", {CharKey(28)}},
        {"Ctrl+]", {CharKey(29)}},
        {"Ctrl+6", {CharKey(30)}},
        {"Ctrl+-", {CharKey(31)}},
        {"Break", {Key::Enter, true}},
    };
    for (char c = 'A'; c <= 'Z'; ++c) {
      m[std::string("Ctrl+") + c] = {CharKey(static_cast<std::uint8_t>(c - 'A' + 1))};
      m[std::string("Alt+") + c] = {AltKey(c)};
    }
    for (char c = '0'; c <= '9'; ++c) m[std::string("Alt+") + c] = {AltKey(c)};
    for (int n = 1; n <= 12; ++n) {
      const std::string f = std::string("F").append(std::to_string(n));
      m[f] = {FunctionKey(n)};
      for (const char* prefix : {"Shift+", "Ctrl+", "Alt+"}) m[prefix + f] = {Key::Refused};
    }
    return m;
  }();
  return names;
}

inline std::vector<FakeEvent> KeyEvents(std::string_view script) {
  std::vector<FakeEvent> events;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      ADD_FAILURE() << "write {Code N} for a character beyond ASCII in " << script;
      break;
    }
    if (c != '{') {
      events.push_back({c == '\n' ? Key::Enter : CharKey(static_cast<std::uint8_t>(c))});
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      events.push_back({CharKey('{')});
      ++i;
      continue;
    }
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      ADD_FAILURE() << "unclosed key name in " << script;
      break;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name.substr(0, 5) == "Code ") {
      const int code = std::stoi(std::string(name.substr(5)));
      if (code < 0 || code > 255) ADD_FAILURE() << "{" << name << "} is no code from 0 to 255";
      events.push_back({CharKey(static_cast<std::uint8_t>(code))});
    } else if (auto it = KeyNames().find(name); it != KeyNames().end()) {
      events.push_back(it->second);
    } else {
      ADD_FAILURE() << "unknown key name {" << name << "}";
    }
  }
  return events;
}

}  // namespace qv::test
