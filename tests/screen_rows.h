#pragma once
// Reading rows of the screen back as text in tests.

#include <sstream>
#include <string>
#include <vector>

#include "console/screen/screen_text.h"

namespace qv::test {

// The 30 rows of the text dump; Rows(s)[r - 1] is row r.
inline std::vector<std::string> Rows(const Screen& screen) {
  std::vector<std::string> rows;
  std::istringstream in(ScreenText(screen));
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  rows.resize(kTextRows);
  return rows;
}

inline std::string Row(const Screen& screen, int row) {
  return Rows(screen).at(row - 1);
}

// Row `row` from column `column` on (1-based), for rows of single-byte characters.
inline std::string RowFrom(const Screen& screen, int row, int column) {
  std::string r = Row(screen, row);
  return column - 1 < static_cast<int>(r.size()) ? r.substr(column - 1) : std::string();
}

// Row `row` with only its text cells: frame and drawing cells read as blanks, trailing blanks
// removed. What a person reads as the text of a framed screen.
inline std::string TextRow(const Screen& screen, int row, int fromColumn = 1) {
  std::string line;
  for (int column = fromColumn; column <= kTextColumns; ++column) {
    const CellReading cell = ReadCell(screen, row, column);
    AppendUtf8(line, cell.isText ? cell.character : U' ');
  }
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

}  // namespace qv::test
