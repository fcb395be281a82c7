#pragma once
// Running the whole program with scripted keys for the calculator tests, and reading back only
// the text on a row (the frame's bars and lines read as blanks).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculators/groups.h"
#include "console/console.h"
#include "console/screen/screen_text.h"
#include "screen_rows.h"
#include "shell/shell.h"
#include "test_run.h"

namespace qv::test {

// The program from its title screen with every calculator group; the title pause takes the
// first Enter, so `keys` start at the main menu.
struct CalcRun : TestRun {
  explicit CalcRun(std::string_view keys)
      : TestRun(std::string("\n").append(keys), AllCalculatorGroups()) {}
};

// All 30 text rows; element r - 1 is row r.
inline std::vector<std::string> TextRows(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) rows.push_back(TextRow(screen, row));
  return rows;
}

// A text expected on a row from a column on (columns count bytes, so only the last text of a
// row may hold a character outside ASCII).
struct RowText {
  int row;
  int column;
  std::string text;
};

// The row holds exactly `text` from `column` on, and nothing before it.
inline void ExpectRow(const Screen& screen, const RowText& want, const std::string& context) {
  EXPECT_EQ(TextRow(screen, want.row), std::string(want.column - 1, ' ') + want.text)
      << context << " (row " << want.row << ", column " << want.column << ")";
}

// The whole screen's text: the banner, the texts of `want`, and nothing anywhere else.
inline void ExpectScreen(const std::vector<std::string>& rows, std::vector<RowText> want,
                         const std::string& context) {
  want.push_back({5, 28, "Quadrivox"});
  want.push_back({6, 35, "Version 1.02"});
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      for (const RowText& t : want) {
        if (t.row != row || t.column != column) continue;
        if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(column - 1, ' ');
        line += t.text;
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(rows.at(row - 1), line) << context << " (row " << row << ")";
  }
}

// The main menu's own heading, to tell that a path ended there.
inline constexpr std::string_view kMainMenuHeading = "Please select your option now...";

inline void ExpectMainMenu(const Screen& screen, const std::string& context) {
  ExpectRow(screen, {13, 10, std::string(kMainMenuHeading)}, context);
  ExpectRow(screen, {26, 10, "Enter your choice now?"}, context);
}

// Main-menu answers and sub-menu answers that open each group's screens.
namespace path {
inline constexpr std::string_view kVolumes = "1\n2\n";
inline constexpr std::string_view kAreas = "1\n1\n";
inline constexpr std::string_view kMisc = "2\n";
inline constexpr std::string_view kMath = "3\n";
inline constexpr std::string_view kTrig = "3\n7\n";
inline constexpr std::string_view kConversions = "4\n";
}  // namespace path

}  // namespace qv::test
