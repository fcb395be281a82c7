/*
 * Builds the text for a run-time error or break, writes it at the cursor and holds the screen
 * until a key comes. WriteReport and ExitPause both write through ConsoleWrite, which turns bytes
 * into cursor moves and glyphs on the console's Screen.
 */
#include "console/report.h"

#include <chrono>

#include "console/numbers/extended.h"

namespace qv {

namespace {

void AppendHex4(std::string& out, std::uint16_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Highest digit first with leading zeros kept, so 0x0010 gives "0010".
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(v >> shift) & 0xf];
}

// The pause before the wait, so that a key held down as the report appears does not end it.
constexpr std::chrono::milliseconds kExitPause{200};

}  // namespace

std::string ReportText(const RunError& error, Location where) {
  // A break carries number 0, which the message table would turn into "Unprintable error".
  if (error.IsBreak()) return std::string(kBreakText);
  std::string text(MessageText(error.Number()));
  text += " in ";
  text += "line ";
  text += "No line number in ";
  text += "module ";
  text += kModuleName;
  text += " at address ";
  AppendHex4(text, where.screen);
  text += ':';
  AppendHex4(text, where.step);
  return text;
}

void ConsoleWrite(Console& console, std::string_view bytes) {
  Screen& screen = console.screen();
  for (char c : bytes) {
    if (c == '\r') {
      screen.SetCursor(screen.Row(), 1);
    } else if (c == '\n') {
      // LineEnd returns the cursor to column 1, so the column is saved first; a lone line feed at
      // row 5, column 12 ends at row 6, column 12.
      int column = screen.Column();
      screen.LineEnd();
      screen.SetCursor(screen.Row(), column);
    } else {
      screen.PutChar(static_cast<std::uint8_t>(c));
    }
  }
}

std::string WriteReport(Console& console, const RunError& error) {
  fp::Initialise();
  Screen& screen = console.screen();
  screen.HideCursorMark();
  std::string text = ReportText(error, console.CurrentLocation());
  if (error.IsBreak()) {
    console.DiscardTypeAhead();
    ConsoleWrite(console, text);
  } else {
    ConsoleWrite(console, "\r\n" + text + "\r\n");
  }
  return text;
}

void ExitPause(Console& console) {
  ConsoleWrite(console, "\r\n");
  ConsoleWrite(console, kHitAnyKey);
  console.Pause(kExitPause);
  // Drops keys that arrived during the pause, which would otherwise end the wait at once.
  console.DiscardTypeAhead();
  // Any key ends the wait, Ctrl+Break included; it is not examined.
  console.screen().Ask();
  console.WaitForKey();
  console.screen().Answered();
  console.DiscardTypeAhead();
  ConsoleWrite(console, "\r\n");
}

}  // namespace qv
