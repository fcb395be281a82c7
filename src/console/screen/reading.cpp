#include "console/screen/reading.h"

#include <algorithm>
#include <vector>

#include "console/screen/font.h"
#include "console/screen/screen_text.h"

namespace qv {

std::string RowText(const Screen& screen, int row) {
  char line[kRowTextBytes];
  const std::size_t size = ReadRow(screen, row, RowCells::TextOnly, line);
  return {line, size};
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
