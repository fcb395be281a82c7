#include "console/screen/reading.h"

#include <algorithm>
#include <vector>

#include "console/screen/font.h"
#include "console/screen/screen_text.h"

namespace qv {

std::string RowText(const Screen& screen, int row) {
  std::string line;
  std::size_t kept = 0;  // length up to the last character that is not a blank
  for (int column = 1; column <= kTextColumns; ++column) {
    const CellReading cell = ReadCell(screen, row, column);
    const char32_t c = cell.isText ? cell.character : U' ';
    AppendUtf8(line, c);
    if (c != U' ') kept = line.size();
  }
  line.resize(kept);
  return line;
}

std::string PlainText(const Screen& screen) {
  std::vector<std::string> rows;
  std::size_t margin = std::string::npos;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string text = RowText(screen, row);
    // Blanks are one byte each, so the margin counts in bytes as well as in cells.
    if (!text.empty()) margin = std::min(margin, text.find_first_not_of(' '));
    rows.push_back(std::move(text));
  }
  std::string out;
  bool gap = false;  // an empty row since the last line written
  for (const std::string& text : rows) {
    if (text.empty()) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += '\n';
    gap = false;
    out.append(text, margin);
    out += '\n';
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, kCp437ToUnicode[static_cast<std::uint8_t>(c)]);
  return out;
}

}  // namespace qv
