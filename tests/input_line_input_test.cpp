// The line editor: its keys, the line limit and type-ahead groups, the input cursor, the echo
// across row ends, the end of the line, and the answers to lines that do not convert.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/input/line_input.h"
#include "console/screen/font.h"
#include "input_editor_support.h"
#include "screen_rows.h"

namespace qv {
namespace {

using test::EditorSession;
using test::Outcome;
using test::TextRow;

std::string LeftTrimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\n");
  return first == std::string::npos ? std::string() : s.substr(first);
}
std::string RightTrimmed(const std::string& s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

struct EditCase {
  const char* keys;
  const char* line;  // the characters of the line afterwards
  int cursor;        // line position of the cursor, 0 = before the first character
  bool insert;
  int bells;
  const char* row = nullptr;  // what row 5 shows, when it is not the line itself (UTF-8)
};

// Each case is typed on an empty line at row 5, column 1. The editor is then left waiting: its
// cursor mark shows the cursor and the insert mode. A second run adds End, "|" and Enter, so the
// returned text shows the whole line, trailing blanks included.
void CheckEdits(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "keys " << c.keys);
    {
      EditorSession s;
      const Outcome o = s.Edit(5, 1, c.keys);
      ASSERT_FALSE(o.returned);
      ASSERT_TRUE(o.mark.shown);
      EXPECT_EQ(o.mark.row, 5);
      EXPECT_EQ(o.mark.column, c.cursor + 1);
      EXPECT_EQ(o.mark.insert, c.insert);
      EXPECT_EQ(s.device.bells, c.bells);
      s.screen().HideCursorMark();
      EXPECT_EQ(TextRow(s.screen(), 5), c.row ? std::string(c.row) : RightTrimmed(c.line));
      EXPECT_EQ(TextRow(s.screen(), 6), "");
    }
    {
      EditorSession s;
      const Outcome o = s.Edit(5, 1, std::string(c.keys) + "{End}|\n");
      ASSERT_TRUE(o.returned);
      EXPECT_EQ(o.value.text, LeftTrimmed(c.line) + "|");
    }
  }
}

TEST(LineEditor, CharactersOverwriteOrInsert) {
  CheckEdits({
      {"", "", 0, false, 0},
      {"abc", "abc", 3, false, 0},
      {"abc{Left}{Left}x", "axc", 2, false, 0},
      {"ab{Left}xyz", "axyz", 4, false, 0},  // past the end, overwriting appends
      {"abc{Left}{Left}{Ins}x", "axbc", 2, true, 0},
      {"abc{Home}{Ins}xy", "xyabc", 2, true, 0},
      {"abc{Home}{Ctrl+R}x", "xabc", 1, true, 0},
      {"abc{Ins}{Ins}{Home}x", "xbc", 1, false, 0},
      {"{Ins}abc", "abc", 3, true, 0},
      // Control codes typed as Ctrl+letter are characters, shown as their glyphs.
      {"{Ctrl+A}{Ctrl+D}{Ctrl+O}{Ctrl+P}{Ctrl+Q}{Ctrl+S}{Ctrl+V}{Ctrl+W}{Ctrl+X}{Ctrl+Y}{Ctrl+Z}",
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11, false, 0,
       "\u263a\u2666\u263c\u25ba\u25c4\u203c\u25ac\u21a8\u2191\u2193\u2192"},
      {"{Code 248}{Code 200}{Code 255}x", "\xf8\xc8\xffx", 4, false, 0, "\u00b0\u255a x"},
  });
}

TEST(LineEditor, DeletingKeys) {
  CheckEdits({
      {"abc{Backspace}", "ab", 2, false, 0},
      {"abc{Left}{Backspace}", "ac", 1, false, 0},
      {"ab{Home}{Backspace}", "b", 0, false, 0},  // at position 0: the character under the cursor
      {"{Backspace}", "", 0, false, 0},
      {"abc{Ctrl+H}", "ab", 2, false, 0},
      {"abc{Ins}{Backspace}", "ab", 2, true, 0},
      {"abc{Left}{Del}", "ab", 2, false, 0},
      {"abc{Home}{Del}", "bc", 0, false, 0},
      {"abc{Del}", "abc", 3, false, 0},
      {"abc{Ins}{Home}{Ins}{Del}", "bc", 0, true, 0},
      {"abcdef{Left}{Left}{Left}{Ctrl+End}", "abc", 3, false, 0},
      {"abcdef{Home}{Right}{Ctrl+E}", "a", 1, false, 0},
      {"abc{Left}{Ins}{Ctrl+End}", "ab", 2, false, 0},
      {"abc{Esc}", "", 0, false, 0},
      {"abc{Left}{Ins}{Esc}", "", 0, false, 0},
      {"abc{Ctrl+U}x", "x", 1, false, 0},
  });
}

TEST(LineEditor, CursorMovesLeaveInsertMode) {
  CheckEdits({
      {"abc{Left}", "abc", 2, false, 0},
      {"abc{Ctrl+]}{Ctrl+]}", "abc", 1, false, 0},
      {"{Left}", "", 0, false, 0},
      {"abc{Ins}{Left}", "abc", 2, false, 0},
      {"abc{Home}{Right}", "abc", 1, false, 0},
      {"abc{Home}{Ins}{Ctrl+\\}", "abc", 1, false, 0},
      // Right at the end of the line appends a blank.
      {"ab{Right}", "ab ", 3, false, 0},
      {"{Right}{Right}x", "  x", 3, false, 0},
      {"ab{Ins}{Right}", "ab ", 3, false, 0},
      {"abc{Ins}{Home}", "abc", 0, false, 0},
      {"abc{Ctrl+K}", "abc", 0, false, 0},
      {"abc{Home}{Ins}{End}", "abc", 3, false, 0},
      {"abc{Home}{Ctrl+N}", "abc", 3, false, 0},
      {"ab{Ins}{Ctrl+J}", "ab", 2, false, 0},
  });
}

TEST(LineEditor, WordMoves) {
  CheckEdits({
      {"one two  three{Ctrl+Left}", "one two  three", 9, false, 0},
      {"one two  three{Ctrl+Left}{Ctrl+Left}", "one two  three", 4, false, 0},
      {"one two  three{Ctrl+Left}{Ctrl+Left}{Ctrl+Left}", "one two  three", 0, false, 0},
      {"one two  three{Ctrl+B}{Ctrl+B}{Ctrl+B}{Ctrl+B}", "one two  three", 0, false, 0},
      {"one tw{Left}{Ctrl+Left}", "one tw", 4, false, 0},   // inside a word: its start
      {"  ab{Ctrl+Left}{Ctrl+Left}", "  ab", 0, false, 0},  // no word further left
      {"a.b{Ctrl+Left}", "a.b", 2, false, 0},
      {"x9+y{Ctrl+Left}{Ctrl+Left}", "x9+y", 0, false, 0},
      {"ab 12{Home}{Ctrl+Right}", "ab 12", 3, false, 0},  // digits belong to words
      {"x 9y{Ctrl+Left}", "x 9y", 2, false, 0},
      {"ab{Ins}{Ctrl+Left}", "ab", 0, false, 0},
      {"one two{Home}{Ctrl+Right}", "one two", 4, false, 0},
      {"one two{Home}{Ctrl+Right}{Ctrl+Right}", "one two", 7, false, 0},
      {"one two{Home}{Ctrl+F}{Ctrl+F}{Ctrl+F}", "one two", 7, false, 0},
      {"  ab{Home}{Ctrl+Right}", "  ab", 2, false, 0},
      {"ab  {Home}{Right}{Right}{Ctrl+Right}", "ab  ", 4, false, 0},
      {"x--y{Home}{Ctrl+Right}", "x--y", 3, false, 0},
      {"a{Code 130}b{Home}{Ctrl+Right}",
       "a\x82"
       "b",
       2, false, 0, "a\u00e9b"},
      {"ab cd{Home}{Ins}{Ctrl+Right}", "ab cd", 3, false, 0},
  });
}

TEST(LineEditor, TabEntersBlanksToTheNextMultipleOfEight) {
  CheckEdits({
      {"{Tab}", "        ", 8, false, 0},
      {"abc{Tab}x", "abc     x", 9, false, 0},
      {"abcdefgh{Ctrl+I}", "abcdefgh        ", 16, false, 0},
      {"abcdefg{Tab}", "abcdefg ", 8, false, 0},
      // As typed characters: they overwrite in overwrite mode and push the rest in insert mode.
      {"abcdef{Home}{Tab}", "        ", 8, false, 0},
      {"abcdefghij{Home}{Tab}", "        ij", 8, false, 0},
      {"abcdef{Home}{Ins}{Tab}", "        abcdef", 8, true, 0},
  });
}

TEST(LineEditor, RefusedKeysBeepAndChangeNothing) {
  const char* refused[] = {"{Up}",        "{Down}",      "{PgUp}",      "{PgDn}",
                           "{Ctrl+Home}", "{Ctrl+PgUp}", "{Ctrl+PgDn}", "{Shift+Tab}",
                           "{Ctrl+G}",    "{Ctrl+L}",    "{Code 0}",    "{Ctrl+6}",
                           "{Ctrl+-}",    "{Alt+X}",     "{Alt+1}",     "{Shift+F1}"};
  std::vector<EditCase> cases;
  std::vector<std::string> keys;
  for (const char* key : refused) {
    keys.push_back(std::string("ab{Left}{Ins}") + key);
    keys.push_back(std::string("ab{Left}") + key + key);
  }
  for (std::size_t i = 0; i < keys.size(); i += 2) {
    cases.push_back({keys[i].c_str(), "ab", 1, true, 1});
    cases.push_back({keys[i + 1].c_str(), "ab", 1, false, 2});
  }
  CheckEdits(cases);
}

TEST(LineEditor, FunctionKeysDoNothingSilently) {
  std::vector<std::string> keys;
  for (int n = 1; n <= 12; ++n) keys.push_back("ab{Left}{Ins}{F" + std::to_string(n) + "}");
  std::vector<EditCase> cases;
  for (const std::string& k : keys) cases.push_back({k.c_str(), "ab", 1, true, 0});
  CheckEdits(cases);
}

// ---- The prompt ----

TEST(LineEditor, PromptForms) {
  struct Case {
    const char* prompt;
    PromptForm form;
    int column;
    const char* row;   // row 8 with the answer "7" typed
    int cursorColumn;  // where the cursor stands after the "7"
  } cases[] = {
      {"How many", PromptForm::QuestionMark, 5, "    How many? 7", 16},
      {"Press the enter key", PromptForm::Plain, 5, "    Press the enter key7", 25},
      {"", PromptForm::QuestionMark, 1, "? 7", 4},
      {"", PromptForm::Plain, 10, "         7", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    EditorSession s;
    s.console.PlaceCursor(8, c.column);
    s.Script("7");
    const Outcome o = s.Run(c.prompt, c.form, FieldKind::Text);
    ASSERT_FALSE(o.returned);
    EXPECT_EQ(o.mark.row, 8);
    EXPECT_EQ(o.mark.column, c.cursorColumn);
    s.screen().HideCursorMark();
    EXPECT_EQ(TextRow(s.screen(), 8), c.row);
  }
}

TEST(LineEditor, PromptWrapsCharacterByCharacterWithoutTheFitRule) {
  EditorSession s;
  s.console.PlaceCursor(5, 75);
  s.Script("x");
  const Outcome o = s.Run("ABCDEFGHIJ", PromptForm::QuestionMark, FieldKind::Text);
  ASSERT_FALSE(o.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 5, 75), "ABCDEF");
  EXPECT_EQ(TextRow(s.screen(), 6), "GHIJ? x");
  EXPECT_EQ(o.mark.row, 6);
  EXPECT_EQ(o.mark.column, 8);
}

TEST(LineEditor, PromptEndingInColumn80StartsTheLineOnTheNextRow) {
  EditorSession s;
  s.console.PlaceCursor(5, 1);
  const Outcome o = s.Run(std::string(78, 'p'), PromptForm::QuestionMark, FieldKind::Text);
  ASSERT_FALSE(o.returned);
  EXPECT_EQ(o.mark.row, 6);
  EXPECT_EQ(o.mark.column, 1);
  EXPECT_EQ(TextRow(s.screen(), 5), std::string(78, 'p') + "?");
}

// ---- The line limit and type-ahead groups ----

TEST(LineEditor, HoldsAtMost255Characters) {
  EditorSession s;
  const std::string full(255, 'a');
  // Typed one key at a time: the 255th fits, the 256th beeps; so do Right and Tab at the end,
  // and an inserted character; overwriting inside the full line does not.
  s.Script(full);
  s.Script("b{Right}{Tab}{Home}{Ins}y{Ins}z\n");
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(s.device.bells, 4);
  std::string overwritten = full;
  overwritten.front() = 'z';
  EXPECT_EQ(o.value.text, overwritten);
}

TEST(LineEditor, TabBlanksBeyondTheLimitAreRefusedOneByOne) {
  EditorSession s;
  // 252 characters: Tab wants 4 blanks, 3 fit.
  s.Script(std::string(252, 'a') + "{Tab}{End}");
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_FALSE(o.returned);
  EXPECT_EQ(s.device.bells, 1);
  // 255 characters from row 5, column 1: the cursor after the last stands at row 8, column 16.
  EXPECT_EQ(o.mark.row, 8);
  EXPECT_EQ(o.mark.column, 16);
}

TEST(LineEditor, TypeAheadGoesInByGroupsOfSixteenRefusedWhole) {
  EditorSession s;
  // 240 waiting characters are 15 groups; of the next 20 the group of 16 would make 256 and is
  // refused as a whole with one beep, the last 4 fit.
  s.TypeAhead(std::string(240, 'a') + std::string(16, 'b') + "cdef\n");
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(s.device.bells, 1);
  EXPECT_EQ(o.value.text, std::string(240, 'a') + "cdef");
}

TEST(LineEditor, GroupThatOverwritesFitsInAFullLine) {
  EditorSession s;
  s.TypeAhead(std::string(255, 'a') + "{Home}" + std::string(16, 'b') + "\n");
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(s.device.bells, 0);
  EXPECT_EQ(o.value.text, std::string(16, 'b') + std::string(239, 'a'));
}

TEST(LineEditor, GroupEndsAtAnEditingKey) {
  // A group is characters only: the keys between them act in order.
  EditorSession s;
  s.TypeAhead("abc{Left}{Ins}xy{Home}z\n");
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.value.text, "zbxyc");
}

TEST(LineEditor, BurstArrivingWhileWaitingIsOneGroup) {
  EditorSession s;
  s.device.bursts.push_back(test::KeyEvents(std::string(250, 'a')));
  s.device.bursts.push_back(test::KeyEvents("bcdef"));          // 255: fits
  s.device.bursts.push_back(test::KeyEvents("{Backspace}gh"));  // 256: "gh" refused together
  s.device.bursts.push_back(test::KeyEvents("i\n"));
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(s.device.bells, 1);
  EXPECT_EQ(o.value.text, std::string(250, 'a') + "bcdei");
}

// ---- The input cursor ----

struct CellPixels {
  std::uint8_t p[kCellHeight][kCellWidth];
};

CellPixels PixelsOf(const Screen& screen, int row, int column) {
  CellPixels c{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      c.p[y][x] = screen.Pixel((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y);
    }
  }
  return c;
}

// The mark inverts, in the text colour, the pixel rows it covers: all 16 for the block of
// overwrite mode, the lower 8 for insert mode; removing it gives the cell back unchanged.
TEST(LineEditor, CursorMarkIsDrawnByExclusiveOr) {
  struct Case {
    const char* keys;
    int column;
    bool insert;
    char under;
  } cases[] = {
      {"ab{Left}", 2, false, 'b'}, {"ab{Left}{Ins}", 2, true, 'b'}, {"ab", 3, false, ' '},
      {"{Ins}ab", 3, true, ' '},   {"W{Home}", 1, false, 'W'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorSession s;
    const Outcome o = s.Edit(5, 1, c.keys);
    ASSERT_FALSE(o.returned);
    ASSERT_TRUE(o.mark.shown);
    const CellPixels shown = PixelsOf(s.screen(), 5, c.column);
    s.screen().HideCursorMark();
    const CellPixels plain = PixelsOf(s.screen(), 5, c.column);
    const Glyph& glyph = kFont[static_cast<std::uint8_t>(c.under)];
    for (int y = 0; y < kCellHeight; ++y) {
      const bool covered = !c.insert || y >= kCellHeight / 2;
      for (int x = 0; x < kCellWidth; ++x) {
        const std::uint8_t text = (glyph[y] & (0x80 >> x)) ? kTextColour : kBackgroundColour;
        ASSERT_EQ(plain.p[y][x], text) << "y " << y << " x " << x;
        ASSERT_EQ(shown.p[y][x], covered ? text ^ kTextColour : text) << "y " << y << " x " << x;
      }
    }
  }
}

TEST(LineEditor, MarkFontGlyphsAreTheBlockAndTheLowerHalf) {
  for (int y = 0; y < kCellHeight; ++y) {
    EXPECT_EQ(kFont[219][y], 0xFF) << y;
    EXPECT_EQ(kFont[220][y], y >= kCellHeight / 2 ? 0xFF : 0x00) << y;
  }
}

TEST(LineEditor, NoMarkIsLeftAfterTheLineEnds) {
  EditorSession s;
  const Outcome o = s.Edit(5, 1, "abc{Left}\n");
  ASSERT_TRUE(o.returned);
  EXPECT_FALSE(s.screen().Mark().shown);
  EXPECT_EQ(TextRow(s.screen(), 5), "abc");
  const CellPixels c = PixelsOf(s.screen(), 5, 4);
  for (const auto& line : c.p) {
    for (std::uint8_t p : line) EXPECT_EQ(p, kBackgroundColour);
  }
}

// ---- The echo: redraw from the first change, lines across row ends ----

TEST(LineEditor, RedrawStartsAtTheFirstChangedPosition) {
  // Cells before the change are not drawn again: a mark put into the first cell behind the
  // editor's back survives. Cells past a shortened end are blanked.
  EditorSession s;
  s.device.onWait = [&s](int wait) {
    if (wait == 6) s.console.screen().FillBox(0, 64, 7, 79, 3);  // row 5, column 1
  };
  const Outcome o = s.Edit(5, 1, "abcd{Left}{Left}{Backspace}x");
  ASSERT_FALSE(o.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(s.screen().Pixel(0, 64), 3);
  EXPECT_EQ(TextRow(s.screen(), 5, 2), "xd");
  EXPECT_EQ(o.mark.column, 3);
}

TEST(LineEditor, LineRunsAcrossTheRowEndAndScrollsAtTheBottom) {
  EditorSession s;
  s.console.PlaceCursor(1, 1);
  s.console.PrintText("top");
  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('A' + i % 26);
  // From row 28, column 70: 11 characters on row 28, 80 on row 29, the last 9 on a new row
  // that scrolls the window up by one.
  const Outcome o = s.Edit(28, 70, line);
  ASSERT_FALSE(o.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 1), "");
  EXPECT_EQ(TextRow(s.screen(), 27, 70), line.substr(0, 11));
  EXPECT_EQ(TextRow(s.screen(), 28), line.substr(11, 80));
  EXPECT_EQ(TextRow(s.screen(), 29), line.substr(91));
  EXPECT_EQ(TextRow(s.screen(), 30), "");
  EXPECT_EQ(o.mark.row, 29);
  EXPECT_EQ(o.mark.column, 10);

  // Later changes to the rows that moved up are drawn where those rows now are.
  EditorSession t;
  const Outcome after = t.Edit(28, 70, line + "{Home}Z{Left}{Ins}");
  ASSERT_FALSE(after.returned);
  EXPECT_EQ(after.mark.row, 27);
  EXPECT_EQ(after.mark.column, 70);
  EXPECT_TRUE(after.mark.insert);
  t.screen().HideCursorMark();
  std::string overwritten = line.substr(0, 11);
  overwritten.front() = 'Z';
  EXPECT_EQ(TextRow(t.screen(), 27, 70), overwritten);
  EXPECT_EQ(TextRow(t.screen(), 28), line.substr(11, 80));
}

TEST(LineEditor, CursorMovesAcrossRowEnds) {
  struct Case {
    const char* keys;  // after 100 characters typed from row 5, column 71
    int row;
    int column;
  } cases[] = {
      {"", 7, 11},
      {"{Home}", 5, 71},
      {"{Home}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}", 6, 1},
      {"{Home}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Left}", 5, 80},
      {"{End}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}", 6, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorSession s;
    const Outcome o = s.Edit(5, 71, std::string(100, 'q') + c.keys);
    ASSERT_FALSE(o.returned);
    EXPECT_EQ(o.mark.row, c.row);
    EXPECT_EQ(o.mark.column, c.column);
  }
}

TEST(LineEditor, CursorAfterColumn80ShowsAtColumnOneOfTheNextRow) {
  EditorSession s;
  const Outcome o = s.Edit(29, 1, std::string(80, 'k'));
  ASSERT_FALSE(o.returned);
  // The row for the cursor is made by scrolling; the cell under it is a blank.
  EXPECT_EQ(o.mark.row, 29);
  EXPECT_EQ(o.mark.column, 1);
  EXPECT_FALSE(o.mark.insert);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 28), std::string(80, 'k'));
  EXPECT_EQ(TextRow(s.screen(), 29), "");
}

TEST(LineEditor, CursorAfterColumn80DrawsTheCellUnderIt) {
  // The row below holds older text: the cursor's cell there is drawn as a blank (the end of
  // the line), or as the line's own character once there is one.
  EditorSession s;
  s.console.PlaceCursor(6, 1);
  s.console.PrintText("older text");
  const Outcome o = s.Edit(5, 1, std::string(80, 'k'));
  ASSERT_FALSE(o.returned);
  EXPECT_EQ(o.mark.row, 6);
  EXPECT_EQ(o.mark.column, 1);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 6), " lder text");
}

TEST(LineEditor, ErasingAWrappedLineBlanksEveryRowItUsed) {
  EditorSession s;
  const Outcome o = s.Edit(5, 41, std::string(130, 'e') + "{Esc}");
  ASSERT_FALSE(o.returned);
  EXPECT_EQ(o.mark.row, 5);
  EXPECT_EQ(o.mark.column, 41);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 5), "");
  EXPECT_EQ(TextRow(s.screen(), 6), "");
  EXPECT_EQ(TextRow(s.screen(), 7), "");
}

// ---- Ending the line ----

TEST(LineEditor, OutputAfterEnterStartsBelowTheRowOfTheCursor) {
  struct Case {
    const char* keys;
    int nextRow;
  } cases[] = {
      {"abc\n", 6},
      {"abc{Home}\n", 6},
      {"\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorSession s;
    const Outcome o = s.Edit(5, 1, c.keys);
    ASSERT_TRUE(o.returned);
    EXPECT_EQ(s.screen().Row(), c.nextRow);
    EXPECT_EQ(s.screen().Column(), 1);
  }
  // A line of two rows with Enter pressed on its first row: the next output starts on the
  // second row. After exactly 80 characters the cursor stood on the row below the line.
  const std::string keys[] = {std::string(100, 'a') + "{Home}\n", std::string(80, 'a') + "\n",
                              std::string(100, 'a') + "\n"};
  const int rows[] = {6, 7, 7};
  for (int i = 0; i < 3; ++i) {
    EditorSession s;
    const Outcome o = s.Edit(5, 1, keys[i]);
    ASSERT_TRUE(o.returned);
    EXPECT_EQ(s.screen().Row(), rows[i]) << i;
    EXPECT_EQ(s.screen().Column(), 1) << i;
  }
}

TEST(LineEditor, EnterShowsTheWholeLine) {
  EditorSession s;
  const Outcome o = s.Edit(5, 1, "hello world{Home}{Right}\n");
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.value.text, "hello world");
  EXPECT_EQ(TextRow(s.screen(), 5), "hello world");
}

// ---- Break ----

TEST(LineEditor, CtrlCMovesTheCursorToTheEndThenBreaks) {
  EditorSession s;
  const Outcome o = s.Edit(5, 1, "abcdef{Home}{Right}{Ctrl+C}");
  ASSERT_TRUE(o.broke);
  EXPECT_FALSE(s.screen().Mark().shown);
  EXPECT_EQ(s.screen().Row(), 5);
  EXPECT_EQ(s.screen().Column(), 7);
}

TEST(LineEditor, CtrlBreakWhileWaitingLeavesTheCursor) {
  EditorSession s;
  const Outcome o = s.Edit(5, 1, "abcdef{Home}{Right}{Break}x");
  ASSERT_TRUE(o.broke);
  EXPECT_FALSE(s.screen().Mark().shown);
  EXPECT_EQ(s.screen().Row(), 5);
  EXPECT_EQ(s.screen().Column(), 2);
  EXPECT_EQ(TextRow(s.screen(), 5), "abcdef");
}

TEST(LineEditor, BreakWinsOverKeysWaitingWithIt) {
  EditorSession s;
  s.device.bursts.push_back(test::KeyEvents("ab"));
  s.device.bursts.push_back(test::KeyEvents("cd{Break}"));
  const Outcome o = s.Edit(5, 1, "");
  ASSERT_TRUE(o.broke);
  EXPECT_EQ(TextRow(s.screen(), 5), "ab");
  EXPECT_EQ(s.screen().Column(), 3);
}

TEST(LineEditor, BreakPendingBeforeTheCallPrintsNoPrompt) {
  EditorSession s;
  s.console.PlaceCursor(5, 1);
  s.console.keys().RequestBreak();
  s.Script("1\n");
  const Outcome o = s.Run("Number", PromptForm::QuestionMark, FieldKind::Double);
  ASSERT_TRUE(o.broke);
  EXPECT_EQ(TextRow(s.screen(), 5), "");
}

// ---- The key label line ----

TEST(LineEditor, CtrlTSwitchesTheKeyLabelLine) {
  const std::string labels =
      "1       2       3       4       5       6       7       8       9       10";
  EditorSession s;
  const Outcome o = s.Edit(5, 1, "ab{Left}{Ins}{Ctrl+T}");
  ASSERT_FALSE(o.returned);
  EXPECT_TRUE(s.screen().KeyLabelLine());
  EXPECT_EQ(TextRow(s.screen(), 30), labels);
  EXPECT_EQ(o.mark.row, 5);
  EXPECT_EQ(o.mark.column, 2);
  EXPECT_TRUE(o.mark.insert);
  EXPECT_EQ(s.device.bells, 0);

  // The switch outlives the call; switched again, row 30 is blank.
  s.Script("\n");
  ASSERT_TRUE(s.Run("", PromptForm::Plain, FieldKind::Text).returned);
  EXPECT_TRUE(s.screen().KeyLabelLine());
  s.Script("{Ctrl+T}\n");
  ASSERT_TRUE(s.Run("", PromptForm::Plain, FieldKind::Text).returned);
  EXPECT_FALSE(s.screen().KeyLabelLine());
  EXPECT_EQ(TextRow(s.screen(), 30), "");
}

// ---- Lines that do not convert ----

TEST(LineInput, RedoFromStartBelowTheReturnPromptRowThenScrolls) {
  EditorSession s;
  s.console.PlaceCursor(26, 1);
  s.Script("12abc\n");
  const Outcome first = s.Run("Enter a number", PromptForm::QuestionMark, FieldKind::Double);
  ASSERT_FALSE(first.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 26), "Enter a number? 12abc");
  EXPECT_EQ(TextRow(s.screen(), 27), "");
  EXPECT_EQ(TextRow(s.screen(), 28), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 29), "Enter a number?");
  EXPECT_EQ(first.mark.row, 29);
  EXPECT_EQ(first.mark.column, 17);
  EXPECT_FALSE(first.mark.insert);
}

TEST(LineInput, SecondRejectionScrollsTheWindow) {
  EditorSession s;
  s.console.PlaceCursor(26, 1);
  s.Script("x\n{Ins}y\n");
  const Outcome o = s.Run("N", PromptForm::QuestionMark, FieldKind::Single);
  ASSERT_FALSE(o.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 23), "N? x");
  EXPECT_EQ(TextRow(s.screen(), 24), "");
  EXPECT_EQ(TextRow(s.screen(), 25), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 26), "N? y");
  EXPECT_EQ(TextRow(s.screen(), 27), "");
  EXPECT_EQ(TextRow(s.screen(), 28), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 29), "N?");
  EXPECT_EQ(o.mark.row, 29);
  EXPECT_EQ(o.mark.column, 4);
  EXPECT_FALSE(o.mark.insert);  // every new line starts in overwrite mode
}

TEST(LineInput, MessagesStandBetweenTheAnswerAndRedoFromStart) {
  EditorSession s;
  s.console.PlaceCursor(10, 20);
  s.Script("1E400\n2.5%\n7%\n");
  const Outcome o = s.Run("Value", PromptForm::QuestionMark, FieldKind::Double);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.value.number, 7);
  EXPECT_EQ(TextRow(s.screen(), 10), "                   Value? 1E400");
  EXPECT_EQ(TextRow(s.screen(), 11), "");
  EXPECT_EQ(TextRow(s.screen(), 12), "Overflow");
  EXPECT_EQ(TextRow(s.screen(), 13), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 14), "Value? 2.5%");  // column 1, not the first position
  EXPECT_EQ(TextRow(s.screen(), 15), "");
  EXPECT_EQ(TextRow(s.screen(), 16), "Type mismatch");
  EXPECT_EQ(TextRow(s.screen(), 17), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 18), "Value? 7%");
  EXPECT_EQ(TextRow(s.screen(), 19), "");
  EXPECT_EQ(s.screen().Row(), 19);
  EXPECT_EQ(s.screen().Column(), 1);
}

TEST(LineInput, PlainPromptIsRepeatedWithoutQuestionMark) {
  EditorSession s;
  s.console.PlaceCursor(5, 1);
  s.Script(",\n");
  const Outcome o = s.Run("Press", PromptForm::Plain, FieldKind::Text);
  ASSERT_FALSE(o.returned);
  s.screen().HideCursorMark();
  EXPECT_EQ(TextRow(s.screen(), 5), "Press,");
  EXPECT_EQ(TextRow(s.screen(), 7), "Redo from start");
  EXPECT_EQ(TextRow(s.screen(), 8), "Press");
  EXPECT_EQ(o.mark.column, 6);
}

// Answers typed through the whole editor: the value stored, or the message rows shown.
TEST(LineInput, TypedAnswers) {
  // The Single nearest 3.4E38, rounded from the correctly rounded Double.
  const double single34 = static_cast<float>(std::strtod("3.4E38", nullptr));
  struct Case {
    const char* keys;
    FieldKind kind;
    const char* message;  // nullptr: accepted; "": "Redo from start" alone
    double number;
    const char* text;
  } cases[] = {
      {"&HFFFF", FieldKind::Double, nullptr, -1, nullptr},
      {"&H10", FieldKind::Single, nullptr, 16, nullptr},
      {"1 2", FieldKind::Double, nullptr, 12, nullptr},
      {"1 2", FieldKind::Text, nullptr, 0, "1 2"},
      {" 1 ", FieldKind::Text, nullptr, 0, "1"},
      {"\"a,b\"", FieldKind::Text, nullptr, 0, "a,b"},
      {"1,", FieldKind::Text, "", 0, nullptr},
      {"2.5%", FieldKind::Double, "Type mismatch", 0, nullptr},
      {"2.5#", FieldKind::Double, nullptr, 2.5, nullptr},
      {"7%", FieldKind::Single, nullptr, 7, nullptr},
      {"1E39", FieldKind::Single, "Overflow", 0, nullptr},
      {"1E39", FieldKind::Double, nullptr, 1e39, nullptr},
      {"3.4E38", FieldKind::Single, nullptr, single34, nullptr},
      {".5", FieldKind::Double, nullptr, 0.5, nullptr},
      {"-0", FieldKind::Double, nullptr, 0, nullptr},
      {"-0", FieldKind::Single, nullptr, 0, nullptr},
      {"1E400", FieldKind::Double, "Overflow", 0, nullptr},
      {"1E400", FieldKind::Single, "Overflow", 0, nullptr},
      {"1E-400", FieldKind::Double, nullptr, 0, nullptr},
      {"12abc", FieldKind::Double, "", 0, nullptr},
      {"", FieldKind::Double, nullptr, 0, nullptr},
      {"", FieldKind::Text, nullptr, 0, ""},
      // Edited before Enter: the value is that of the final line.
      {"12abc{Backspace}{Backspace}{Backspace}", FieldKind::Double, nullptr, 12, nullptr},
      {"15{Home}{Ins}-", FieldKind::Single, nullptr, -15, nullptr},
      {"1{Tab}2", FieldKind::Double, nullptr, 12, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorSession s;
    const Outcome o = s.Edit(5, 1, std::string(c.keys) + "\n", c.kind);
    if (c.message == nullptr) {
      ASSERT_TRUE(o.returned);
      if (c.text) {
        EXPECT_EQ(o.value.text, c.text);
      } else {
        EXPECT_EQ(o.value.number, c.number);
        EXPECT_EQ(std::signbit(o.value.number), std::signbit(c.number));
      }
      EXPECT_EQ(s.screen().Row(), 6);
      continue;
    }
    ASSERT_FALSE(o.returned);
    s.screen().HideCursorMark();
    EXPECT_EQ(TextRow(s.screen(), 6), "");
    int row = 7;
    if (*c.message) {
      EXPECT_EQ(TextRow(s.screen(), row++), c.message);
    }
    EXPECT_EQ(TextRow(s.screen(), row), "Redo from start");
    EXPECT_EQ(o.mark.row, row + 1);
    EXPECT_EQ(o.mark.column, 1);
  }
}

}  // namespace
}  // namespace qv
