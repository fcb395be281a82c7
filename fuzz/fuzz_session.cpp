// Whole runs of the program from the title screen, typed by a key script through the headless
// display, as `quadrivox --display=headless --keys=...` runs them.
//
// First byte even: every further byte picks a piece of a script that moves through the menus
// and types numbers (digits, point, sign, exponent, Enter, editing keys, Ctrl+Break, {Dump});
// odd: the bytes are the script itself, when it parses. Checked: the run ends, with status 0
// (the program's own end, a report or a break) or 3 (the script ran out, also at the pause after
// a report); the display is given back; a report is one line; every {Dump} shows 30 rows of
// UTF-8 text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "calculators/groups.h"
#include "common/utf8.h"
#include "console/console.h"
#include "console/numbers/extended.h"
#include "console/screen/screen_text.h"
#include "program/key_script.h"
#include "program/scripted.h"
#include "shell/shell.h"
#include "views/views.h"

namespace {

std::string gScript;  // for messages

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "session: %s\nscript: ", what);
  for (unsigned char c : gScript) {
    if (c >= 0x20 && c < 0x7F) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = qv::DecodeUtf8(s, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

class CheckingDumps : public qv::DumpSink {
 public:
  int dumps = 0;
  void Dump(const qv::Screen& screen) override {
    ++dumps;
    std::string text = qv::ScreenText(screen);
    std::size_t rows = 0;
    for (char c : text) rows += c == '\n';
    if (rows != static_cast<std::size_t>(qv::kTextRows) || text.back() != '\n') {
      Fail("a dump that is not 30 rows");
    }
    if (!IsUtf8(text)) Fail("a dump that is not UTF-8");
    if (screen.Row() < 1 || screen.Row() > qv::kTextRows || screen.Column() < 1 ||
        screen.Column() > qv::kTextColumns + 1) {
      Fail("the text cursor is off the grid");
    }
  }
};

constexpr std::string_view kPieces[] = {
    "0",      "1",      "2",     "3",       "4",           "5",        "6",
    "7",      "8",      "9",     "\n",      "\n",          "\n",       ".",
    "-",      "E",      " ",     "{Esc}",   "{Backspace}", "{Left}",   "{Right}",
    "{Ins}",  "{Home}", "{Del}", "{Tab}",   "{Ctrl+T}",    "{Ctrl+C}", "{Break}",
    "{Dump}", "&H",     "D",     "%",       "#",           "!",        "1E400",
    "9E99",   "1E-400", "0\n",   "1\n",     "2\n",         "3\n",      "4\n",
    "5\n",    "6\n",    "7\n",   "8\n",     "9\n",         "10\n",     ",",
    "\"",     "{Up}",   "{F1}",  "{Alt+X}", "{Code 200}",  "65536\n",  "2147483648\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = qv::fp::Initialise();
  if (!ready) Fail("the arithmetic unit cannot be set up");
  if (size == 0) return 0;
  if (size > 2048) size = 2048;

  gScript.clear();
  if (data[0] % 2 == 0) {
    for (std::size_t i = 1; i < size; ++i) {
      gScript += kPieces[data[i] % (sizeof kPieces / sizeof kPieces[0])];
    }
  } else {
    gScript.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  qv::ScriptError error;
  std::optional<qv::KeyScript> script = qv::KeyScript::Parse(gScript, error);
  if (!script) {
    if (data[0] % 2 == 0) Fail("a script made of good pieces was refused");
    return 0;
  }

  CheckingDumps dumps;
  qv::ScriptedView device(qv::MakeHeadlessView(), std::move(*script), dumps);
  qv::Console console(device);
  qv::ProgramOutcome outcome = qv::RunProgram(console, qv::AllCalculatorGroups());
  device.DumpsAtEnd(console.screen());

  if (outcome.status != 0 && outcome.status != 3) Fail("an exit status other than 0 or 3");
  if (console.screen().InGraphicsMode()) Fail("the display was not given back");
  const std::size_t newline = outcome.report.find('\n');
  if (newline != std::string::npos && newline + 1 != outcome.report.size()) {
    Fail("a report of more than one line");
  }
  // Nothing may be left behind for the next run: the unit's state is set anew each time.
  if (!qv::fp::Initialise()) Fail("the arithmetic unit no longer sets up after a run");
  return 0;
}
