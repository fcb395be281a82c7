#pragma once
// Key sequences for the editor tests, written compactly: characters type themselves, '\n' is
// Enter, {Name} is a named key, {^X} is Ctrl+X as its control code, {#N} is the character with
// code N, {Alt+X} is Alt with a letter or digit, {Break} is Ctrl+Break.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/fake_device.h"

namespace qv::test {

inline std::vector<FakeEvent> KeyEvents(std::string_view script) {
  static const std::map<std::string, Key, std::less<>> kNamed = {
      {"Enter", Key::Enter},
      {"Esc", Key::Esc},
      {"Tab", Key::Tab},
      {"BS", Key::Backspace},
      {"Up", Key::Up},
      {"Down", Key::Down},
      {"Left", Key::Left},
      {"Right", Key::Right},
      {"Home", Key::Home},
      {"End", Key::End},
      {"PgUp", Key::PgUp},
      {"PgDn", Key::PgDn},
      {"Ins", Key::Ins},
      {"Del", Key::Del},
      {"CtrlLeft", Key::CtrlLeft},
      {"CtrlRight", Key::CtrlRight},
      {"CtrlHome", Key::CtrlHome},
      {"CtrlEnd", Key::CtrlEnd},
      {"CtrlPgUp", Key::CtrlPgUp},
      {"CtrlPgDn", Key::CtrlPgDn},
      {"ShiftTab", Key::ShiftTab},
      {"Refused", Key::Refused},
  };
  std::vector<FakeEvent> events;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c != '{') {
      events.push_back({c == '\n' ? Key::Enter : CharKey(static_cast<std::uint8_t>(c)), false});
      continue;
    }
    const std::size_t close = script.find('}', i + 1);
    if (close == std::string_view::npos) {
      ADD_FAILURE() << "unclosed key name in " << script;
      break;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name == "Break") {
      events.push_back({Key::Enter, true});
    } else if (name.size() == 2 && name[0] == '^') {
      events.push_back({CharKey(static_cast<std::uint8_t>(name[1] & 0x1F)), false});
    } else if (name.size() > 1 && name[0] == '#') {
      events.push_back(
          {CharKey(static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1))))), false});
    } else if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
      events.push_back({AltKey(name[4]), false});
    } else if (name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
      events.push_back({FunctionKey(std::stoi(std::string(name.substr(1)))), false});
    } else if (auto it = kNamed.find(name); it != kNamed.end()) {
      events.push_back({it->second, false});
    } else {
      ADD_FAILURE() << "unknown key name {" << name << "}";
    }
  }
  return events;
}

}  // namespace qv::test
