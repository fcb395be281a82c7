// The anchor for the terminal view's cost per key: a plain ncurses program showing the same
// 80 x 30 text (read from a file, one row a line, UTF-8) with one line of it edited at
// (ROW, COLUMN), both 1-based. Every key redraws all 30 rows and refreshes, as a simple
// full-screen program does, and ncurses sends what changed. Printable keys insert, Backspace
// deletes, Ctrl+D ends.
//
//     plain_terminal SCREEN.txt ROW COLUMN

#include <curses.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 30;
constexpr int kColumns = 80;

std::wstring Widen(const std::string& text) {
  std::wstring out(text.size() + 1, L'\0');
  std::mbstate_t state{};
  const char* from = text.c_str();
  const std::size_t n = std::mbsrtowcs(out.data(), &from, out.size(), &state);
  out.resize(n == static_cast<std::size_t>(-1) ? 0 : n);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plain_terminal SCREEN.txt ROW COLUMN\n");
    return 2;
  }
  std::setlocale(LC_ALL, "");
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "plain_terminal: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<std::wstring> rows;
  for (std::string line; rows.size() < kRows && std::getline(in, line);)
    rows.push_back(Widen(line));
  rows.resize(kRows);
  for (std::wstring& row : rows) row.resize(kColumns, L' ');
  const int editRow = std::atoi(argv[2]) - 1;
  const int editColumn = std::atoi(argv[3]) - 1;
  if (editRow < 0 || editRow >= kRows || editColumn < 0 || editColumn >= kColumns) {
    std::fprintf(stderr, "plain_terminal: ROW 1-30, COLUMN 1-80\n");
    return 2;
  }
  const std::wstring before = rows[static_cast<std::size_t>(editRow)];
  std::wstring typed;

  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  for (;;) {
    std::wstring& row = rows[static_cast<std::size_t>(editRow)];
    row = before.substr(0, static_cast<std::size_t>(editColumn)) + typed;
    row.resize(kColumns, L' ');
    for (int y = 0; y < kRows; ++y)
      mvaddnwstr(y, 0, rows[static_cast<std::size_t>(y)].c_str(), kColumns);
    move(editRow, std::min(editColumn + static_cast<int>(typed.size()), kColumns - 1));
    refresh();
    wint_t key = 0;
    const int rc = get_wch(&key);
    if (rc == ERR || (rc == OK && key == 4)) break;
    if ((rc == KEY_CODE_YES && key == KEY_BACKSPACE) || (rc == OK && (key == 8 || key == 127))) {
      if (!typed.empty()) typed.pop_back();
    } else if (rc == OK && key >= 32 &&
               editColumn + static_cast<int>(typed.size()) < kColumns - 1) {
      typed += static_cast<wchar_t>(key);
    }
  }
  endwin();
  return 0;
}
