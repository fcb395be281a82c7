// Types arbitrary key sequences into the line editor and checks, every time it waits for a key,
// that what the screen shows is what the keys must have made of the line.
//
// A small reference editor, written from the key table, follows the keys. While it is sure of
// the outcome it checks exactly: the pixels of the prompt, the line, the blanks after it and the
// XOR cursor mark at its place; the mark's shape for the insert mode; the number of beeps; the
// value handed back after Enter; where the text cursor stands after a break. Where the rules
// leave a choice (a group of typed-ahead keys that would not fit, a Tab or Right at the very
// end of a full line, codes the table does not list) the reference stops following, and only
// what holds for every reading is checked from then on: the mark stays within the 255
// positions after the prompt, nothing is drawn beyond them, and every cell shows a whole glyph.
//
// Input bytes: most are a character code typed as itself; 0xFF n is the special key n; 0xFE n
// hands the next n % 16 + 1 keys over together, as type-ahead.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/input/field_reader.h"
#include "console/run_error.h"
#include "console/screen/font.h"
#include "console/screen/screen.h"
#include "console/view.h"

// The checks compare every pixel of five rows after every key. Left out of the coverage
// instrumentation, they run several times faster and add no noise to the fuzzer's guidance,
// which is about the editor.
#if defined(__clang__)
#define QV_NOT_COVERED __attribute__((no_sanitize("coverage")))
#define QV_NOT_CHECKED __attribute__((no_sanitize("coverage", "address")))
#else
#define QV_NOT_COVERED
#define QV_NOT_CHECKED
#endif

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kPromptLength = 2;  // "? " at row 1, column 1
constexpr std::size_t kMaxKeys = 3000;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "line editor: %s %s\n", what, detail.c_str());
  std::abort();
}

// One scripted event: a key, or a Ctrl+Break request.
struct Event {
  qv::Key key = qv::Key::Enter;
  bool isBreak = false;
};

const std::vector<Event>& SpecialKeys() {
  using qv::Key;
  static const std::vector<Event> keys = [] {
    std::vector<Event> k;
    for (Key key :
         {Key::Enter,      Key::Backspace, Key::Tab,        Key::Esc,        Key::Up,
          Key::Down,       Key::Left,      Key::Right,      Key::Home,       Key::End,
          Key::PgUp,       Key::PgDn,      Key::Ins,        Key::Del,        Key::CtrlLeft,
          Key::CtrlRight,  Key::CtrlHome,  Key::CtrlEnd,    Key::CtrlPgUp,   Key::CtrlPgDn,
          Key::ShiftTab,   Key::Refused,   qv::AltKey('X'), qv::AltKey('1'), qv::CharKey(254),
          qv::CharKey(255)}) {
      k.push_back({key, false});
    }
    for (int n = 1; n <= 12; ++n) k.push_back({qv::FunctionKey(n), false});
    k.push_back({Key::Enter, true});  // Ctrl+Break
    return k;
  }();
  return keys;
}

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The reference editor. `exact` turns false once the rules leave a choice.
struct Reference {
  std::string line;
  std::size_t cursor = 0;
  bool insert = false;
  bool insertKnown = true;
  bool exact = true;
  int beeps = 0;

  enum class Outcome { Continue, Enter, CtrlC, Break };

  void Lose() { exact = false; }
  void Off() {
    insert = false;
    insertKnown = true;
  }

  void Enter(char c) {
    if (insert) {
      if (line.size() == kMaxLine) {
        ++beeps;
        return;
      }
      line.insert(cursor, 1, c);
    } else if (cursor < line.size()) {
      line[cursor] = c;
    } else {
      if (line.size() == kMaxLine) {
        ++beeps;
        return;
      }
      line.push_back(c);
    }
    ++cursor;
  }

  Outcome Apply(const Event& e) {
    using qv::Key;
    if (e.isBreak) return Outcome::Break;
    Key k = e.key;
    if (qv::IsCharKey(k)) {
      std::uint8_t code = qv::KeyCode(k);
      switch (code) {
        case 2:
          k = Key::CtrlLeft;
          break;
        case 3:
          return Outcome::CtrlC;
        case 5:
          k = Key::CtrlEnd;
          break;
        case 6:
          k = Key::CtrlRight;
          break;
        case 7:
        case 12:
          ++beeps;
          return Outcome::Continue;
        case 8:
          k = Key::Backspace;
          break;
        case 9:
          k = Key::Tab;
          break;
        case 10:
          Off();
          return Outcome::Continue;
        case 11:
          k = Key::Home;
          break;
        case 13:
          Off();
          return Outcome::Enter;
        case 14:
          k = Key::End;
          break;
        case 18:
          k = Key::Ins;
          break;
        case 20:
          return Outcome::Continue;  // the key label line; the edit line is not touched
        case 21:
        case 27:
          k = Key::Esc;
          break;
        case 28:
          k = Key::Right;
          break;
        case 29:
          k = Key::Left;
          break;
        case 0:
        case 30:
        case 31:
          Lose();  // codes the key table does not name
          return Outcome::Continue;
        default:
          Enter(static_cast<char>(code));
          return Outcome::Continue;
      }
    }
    switch (k) {
      case Key::Backspace:
        if (line.empty()) break;
        if (cursor == 0) {
          line.erase(0, 1);
        } else {
          line.erase(cursor - 1, 1);
          --cursor;
        }
        break;
      case Key::Del:
        if (cursor < line.size()) line.erase(cursor, 1);
        break;
      case Key::Left:
        if (cursor > 0) --cursor;
        Off();
        break;
      case Key::Right:
        if (cursor < line.size()) {
          ++cursor;
          Off();
        } else if (line.size() == kMaxLine) {
          ++beeps;
          insertKnown = false;  // "changes nothing" or "insert off": both readings hold
        } else {
          line.push_back(' ');
          ++cursor;
          Off();
        }
        break;
      case Key::Home:
        cursor = 0;
        Off();
        break;
      case Key::End:
        cursor = line.size();
        Off();
        break;
      case Key::CtrlLeft: {
        std::size_t i = cursor;
        while (i > 0 && !(IsWordChar(line[i - 1]) && (i == 1 || !IsWordChar(line[i - 2])))) --i;
        cursor = i > 0 ? i - 1 : 0;
        Off();
        break;
      }
      case Key::CtrlRight: {
        std::size_t i = cursor + 1;
        while (i < line.size() && !(IsWordChar(line[i]) && !IsWordChar(line[i - 1]))) ++i;
        cursor = std::min(i, line.size());
        Off();
        break;
      }
      case Key::CtrlEnd:
        line.resize(cursor);
        Off();
        break;
      case Key::Esc:
        line.clear();
        cursor = 0;
        Off();
        break;
      case Key::Ins:
        insert = !insert;
        break;
      case Key::Tab: {
        std::size_t blanks = 8 - cursor % 8;
        std::size_t grows =
            insert ? blanks : (cursor + blanks > line.size() ? cursor + blanks - line.size() : 0);
        if (line.size() + grows > kMaxLine) {
          Lose();  // refused whole, or blank by blank up to the end: the rules allow both
          break;
        }
        for (std::size_t b = 0; b < blanks; ++b) Enter(' ');
        break;
      }
      default:
        if (k >= qv::FunctionKey(1) && k <= qv::FunctionKey(12)) break;  // silently nothing
        ++beeps;  // every other key is refused
        break;
    }
    return Outcome::Continue;
  }
};

// Offset o from the prompt's first cell -> (row, column).
int RowOf(std::size_t offset) {
  return 1 + static_cast<int>(offset / qv::kTextColumns);
}
int ColumnOf(std::size_t offset) {
  return 1 + static_cast<int>(offset % qv::kTextColumns);
}

// The rows the prompt and a full line can reach: 2 + 255 cells and the cursor after them.
constexpr int kLineRows = (kPromptLength + kMaxLine) / qv::kTextColumns + 1;

// A cell's 16 pixel rows as glyph bits (bit 7 leftmost), or nothing when a pixel is neither
// the text colour nor the background.
// Reads within the canvas only (rows 1 to kLineRows + 1), so it also runs outside ASan. Eight
// pixels at a time: every byte must be 0 or 15, and multiplying the bytes' low bits by
// 0x8040201008040201 gathers them into the top byte, leftmost pixel highest.
static_assert(qv::kCellWidth == 8 && qv::kBackgroundColour == 0 && qv::kTextColour == 15);
static_assert(std::endian::native == std::endian::little);
QV_NOT_CHECKED std::optional<qv::Glyph> CellBits(const qv::Screen& s, int row, int column) {
  const std::uint8_t* p =
      s.Pixels() + (row - 1) * qv::kCellHeight * qv::kCanvasWidth + (column - 1) * qv::kCellWidth;
  qv::Glyph bits{};
  std::uint8_t* out = bits.data();
  for (int y = 0; y < qv::kCellHeight; ++y, p += qv::kCanvasWidth) {
    std::uint64_t v;
    __builtin_memcpy(&v, p, sizeof v);
    const std::uint64_t low = v & 0x0101010101010101u;
    if (v != low * 0x0F) return std::nullopt;
    out[y] = static_cast<std::uint8_t>((low * 0x8040201008040201u) >> 56);
  }
  return bits;
}

QV_NOT_COVERED qv::Glyph Expected(std::uint8_t byte, std::optional<std::uint8_t> xorGlyph) {
  qv::Glyph g = qv::kFont[byte];
  if (xorGlyph) {
    for (int y = 0; y < qv::kCellHeight; ++y) g[y] ^= qv::kFont[*xorGlyph][y];
  }
  return g;
}

QV_NOT_COVERED bool CellIs(const qv::Screen& s, int row, int column, std::uint8_t byte,
                           std::optional<std::uint8_t> xorGlyph) {
  std::optional<qv::Glyph> bits = CellBits(s, row, column);
  return bits && *bits == Expected(byte, xorGlyph);
}

// A glyph as two 64-bit words, and the font's glyphs sorted that way: searched by hand, since
// the library's algorithms would be instrumented and memcmp is intercepted and traced.
struct PackedGlyph {
  std::uint64_t high = 0, low = 0;
};
QV_NOT_COVERED PackedGlyph Pack(const std::uint8_t* g) {
  PackedGlyph p;
  for (int y = 0; y < 8; ++y) {
    p.high = p.high << 8 | g[y];
    p.low = p.low << 8 | g[y + 8];
  }
  return p;
}
QV_NOT_COVERED bool Before(const PackedGlyph& a, const PackedGlyph& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

QV_NOT_COVERED bool CellIsSomeGlyph(const qv::Screen& s, int row, int column,
                                    std::optional<std::uint8_t> xorGlyph) {
  static const std::vector<PackedGlyph> sorted = [] {
    std::vector<PackedGlyph> g;
    for (const qv::Glyph& glyph : qv::kFont) g.push_back(Pack(glyph.data()));
    std::sort(g.begin(), g.end(), Before);
    return g;
  }();
  std::optional<qv::Glyph> bits = CellBits(s, row, column);
  if (!bits) return false;
  std::uint8_t* b = bits->data();
  if (xorGlyph) {
    const std::uint8_t* m = qv::kFont[*xorGlyph].data();
    for (int y = 0; y < qv::kCellHeight; ++y) b[y] ^= m[y];
  }
  const PackedGlyph want = Pack(b);
  const PackedGlyph* first = sorted.data();
  std::size_t count = sorted.size();
  while (count > 0) {  // lower bound
    const std::size_t half = count / 2;
    if (Before(first[half], want)) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first != sorted.data() + sorted.size() && !Before(want, *first);
}

// The rows the line can reach, drawn as the reference says they must look. Kept from one
// check to the next so that only cells whose expected content changed are drawn again: the
// comparison with the screen is then one memcmp, which keeps the target fast enough to fuzz.
class ExpectedRows {
 public:
  static constexpr int kRows = kLineRows + 1;
  static constexpr std::size_t kCells = static_cast<std::size_t>(kRows) * qv::kTextColumns;

  QV_NOT_COVERED void Set(std::size_t offset, std::uint8_t byte,
                          std::optional<std::uint8_t> xorGlyph) {
    const int key = byte | (xorGlyph ? (1 + *xorGlyph) << 8 : 0);
    if (keys_[offset] == key) return;
    keys_[offset] = key;
    const qv::Glyph g = Expected(byte, xorGlyph);
    std::uint8_t* p = pixels_.data() +
                      (offset / qv::kTextColumns) * qv::kCellHeight * qv::kCanvasWidth +
                      (offset % qv::kTextColumns) * qv::kCellWidth;
    for (int y = 0; y < qv::kCellHeight; ++y, p += qv::kCanvasWidth) {
      for (int x = 0; x < qv::kCellWidth; ++x) {
        p[x] = (g[y] & (0x80 >> x)) != 0 ? qv::kTextColour : qv::kBackgroundColour;
      }
    }
  }

  // The first cell where the screen differs, or kCells.
  QV_NOT_COVERED std::size_t FirstDifference(const qv::Screen& s) const {
    if (std::memcmp(pixels_.data(), s.Pixels(), pixels_.size()) == 0) return kCells;
    std::size_t i = 0;
    while (pixels_[i] == s.Pixels()[i]) ++i;
    const std::size_t pixelRow = i / qv::kCanvasWidth;
    return pixelRow / qv::kCellHeight * qv::kTextColumns + i % qv::kCanvasWidth / qv::kCellWidth;
  }

 private:
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(static_cast<std::size_t>(kRows) *
                                                                qv::kCellHeight * qv::kCanvasWidth);
  std::vector<int> keys_ = std::vector<int>(kCells, -1);
};

std::string Describe(const Reference& ref) {
  std::string d = "(cursor " + std::to_string(ref.cursor) + ", length " +
                  std::to_string(ref.line.size()) + ", insert " + (ref.insert ? "on" : "off") +
                  ", line:";
  for (unsigned char c : ref.line) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", c);
    d += hex;
  }
  return d + ")";
}

// Where the shown cursor mark stands, counted from the prompt's first cell; it must be within
// the 255 places after the prompt (or just after the last of them).
QV_NOT_COVERED std::size_t MarkOffset(const qv::CursorMark& mark, const Reference& ref) {
  const std::size_t markOffset =
      static_cast<std::size_t>(mark.row - 1) * qv::kTextColumns + (mark.column - 1);
  if (mark.row < 1 || mark.column < 1 || mark.column > qv::kTextColumns ||
      markOffset < kPromptLength || markOffset > kPromptLength + kMaxLine) {
    Fail("cursor mark outside the line", Describe(ref));
  }
  return markOffset;
}

// What the screen must show while the editor waits for a key.
QV_NOT_COVERED void CheckWaiting(const qv::Screen& s, const Reference& ref, int bells) {
  const qv::CursorMark& mark = s.Mark();
  if (!mark.shown) Fail("no cursor mark while waiting for a key", Describe(ref));
  const std::size_t markOffset = MarkOffset(mark, ref);
  const std::uint8_t markGlyph = mark.insert ? 220 : 219;

  if (!ref.exact) {
    for (int row = 1; row <= kLineRows + 1; ++row) {
      for (int column = 1; column <= qv::kTextColumns; ++column) {
        std::size_t o = static_cast<std::size_t>(row - 1) * qv::kTextColumns + (column - 1);
        std::optional<std::uint8_t> x;
        if (o == markOffset) x = markGlyph;
        if (o > kPromptLength + kMaxLine) {
          if (!CellIs(s, row, column, ' ', x)) Fail("drawing beyond the longest line");
        } else if (!CellIsSomeGlyph(s, row, column, x)) {
          Fail("a cell of the line shows no glyph");
        }
      }
    }
    return;
  }

  if (ref.line.size() > kMaxLine || ref.cursor > ref.line.size()) {
    Fail("the reference left the line", Describe(ref));
  }
  if (markOffset != kPromptLength + ref.cursor) Fail("cursor mark misplaced", Describe(ref));
  if (ref.insertKnown && mark.insert != ref.insert) Fail("wrong cursor shape", Describe(ref));
  if (bells != ref.beeps) {
    Fail("wrong number of beeps",
         std::to_string(bells) + " instead of " + std::to_string(ref.beeps) + " " + Describe(ref));
  }
  static ExpectedRows expected;
  for (std::size_t o = 0; o < ExpectedRows::kCells; ++o) {
    std::uint8_t byte = ' ';
    if (o < kPromptLength) {
      byte = static_cast<std::uint8_t>("? "[o]);
    } else if (o - kPromptLength < ref.line.size()) {
      byte = static_cast<std::uint8_t>(ref.line[o - kPromptLength]);
    }
    std::optional<std::uint8_t> x;
    if (o == markOffset) x = markGlyph;
    expected.Set(o, byte, x);
  }
  if (std::size_t o = expected.FirstDifference(s); o != ExpectedRows::kCells) {
    Fail("screen differs from the line", "at row " + std::to_string(RowOf(o)) + " column " +
                                             std::to_string(ColumnOf(o)) + " " + Describe(ref));
  }
}

class ScriptedView : public qv::View {
 public:
  std::vector<std::vector<Event>> batches;  // handed over one batch per wait
  std::size_t next = 0;
  Reference ref;
  Reference::Outcome outcome = Reference::Outcome::Continue;
  Reference atEnd;  // the reference when the line ended
  int bells = 0;
  int waitsAfterEnd = 0;
  const qv::Screen* screen = nullptr;  // bound at EnterGraphics

  bool EnterGraphics(const qv::Screen& shown) override {
    screen = &shown;
    return true;
  }
  void Restore() override {}
  // The editor looks for typed-ahead keys after every redraw, with the mark shown: even
  // inside a group of keys, where the reference cannot say which state the line is in, the
  // mark must stand within the line's places.
  void Poll(qv::KeyBuffer&) override {
    if (screen != nullptr && outcome == Reference::Outcome::Continue && screen->Mark().shown) {
      MarkOffset(screen->Mark(), ref);
    }
  }
  void Bell() override { ++bells; }
  void Pause(std::chrono::milliseconds) override {}

  void WaitForKey(qv::KeyBuffer& keys) override {
    if (outcome != Reference::Outcome::Continue) {
      // The line was rejected ("Redo from start"): an empty line ends the run.
      if (++waitsAfterEnd > 1) Fail("the empty line was not accepted");
      keys.Push(qv::Key::Enter);
      return;
    }
    CheckWaiting(*screen, ref, bells);
    // Once the keys run out the line is ended.
    std::vector<Event> batch =
        next < batches.size() ? batches[next++] : std::vector<Event>{{qv::Key::Enter, false}};
    if (batch.size() > 1 && ref.exact && ref.line.size() + 8 * batch.size() > kMaxLine) {
      ref.Lose();  // how a group that does not fit is refused is the editor's choice
    }
    bool breakInGroup = false;
    for (const Event& e : batch) breakInGroup = breakInGroup || e.isBreak;
    if (batch.size() > 1 && breakInGroup) {
      ref.Lose();  // whether the waiting keys are taken before the break is not fixed
    }
    for (const Event& e : batch) {
      if (e.isBreak) {
        keys.RequestBreak();
      } else {
        keys.Push(e.key);
      }
      outcome = ref.Apply(e);
      if (outcome != Reference::Outcome::Continue) {
        // Keys after the end would belong to the next line.
        atEnd = ref;
        break;
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedView device;
  std::size_t keyCount = 0;
  for (std::size_t i = 0; i < size && keyCount < kMaxKeys;) {
    std::size_t group = 1;
    if (data[i] == 0xFE && i + 1 < size) {
      group = data[i + 1] % 16 + 1;
      i += 2;
    }
    std::vector<Event> batch;
    while (batch.size() < group && i < size) {
      if (data[i] == 0xFF && i + 1 < size) {
        batch.push_back(SpecialKeys()[data[i + 1] % SpecialKeys().size()]);
        i += 2;
      } else {
        batch.push_back({qv::CharKey(data[i]), false});
        ++i;
      }
    }
    if (batch.empty()) break;
    keyCount += batch.size();
    device.batches.push_back(std::move(batch));
  }

  qv::Console console(device);
  console.SetGraphicsMode();
  console.ClearScreen();
  console.PlaceCursor(1, 1);
  std::optional<qv::FieldValue> value;
  bool broke = false;
  try {
    value = console.LineInput("", qv::PromptForm::QuestionMark, qv::FieldKind::Text);
  } catch (const qv::RunError& e) {
    if (!e.IsBreak()) Fail("a run-time error from the editor");
    broke = true;
  }

  const Reference& ref = device.atEnd;
  const Reference::Outcome outcome = device.outcome;
  if (outcome == Reference::Outcome::Continue) Fail("the editor ended without Enter or a break");
  if (broke != (outcome == Reference::Outcome::CtrlC || outcome == Reference::Outcome::Break)) {
    Fail(broke ? "a break without Ctrl+C or Ctrl+Break" : "Ctrl+C or Ctrl+Break did not break");
  }
  if (value && value->text.size() > kMaxLine) Fail("a line longer than 255 was handed back");
  if (!ref.exact) return 0;

  const qv::Screen& s = console.screen();
  if (broke) {
    // Ctrl+C first moves the cursor to the end of the line; Ctrl+Break leaves it.
    std::size_t at =
        kPromptLength + (outcome == Reference::Outcome::CtrlC ? ref.line.size() : ref.cursor);
    std::size_t now = static_cast<std::size_t>(s.Row() - 1) * qv::kTextColumns + (s.Column() - 1);
    if (at % qv::kTextColumns != 0 && now != at) Fail("text cursor misplaced at the break");
    return 0;
  }

  qv::ReadResult expected = qv::ReadField(ref.line, qv::FieldKind::Text);
  const std::string want = expected.status == qv::ReadStatus::Ok ? expected.value.text : "";
  if (value->text != want) Fail("the value is not the edited line", Describe(ref));
  if (expected.status == qv::ReadStatus::Ok) {
    // The line stays on the screen without the mark, and the next output starts at column 1 of
    // the row below the one where Enter was pressed.
    for (std::size_t i = 0; i < ref.line.size(); ++i) {
      std::size_t o = kPromptLength + i;
      if (!CellIs(s, RowOf(o), ColumnOf(o), static_cast<std::uint8_t>(ref.line[i]), {})) {
        Fail("the ended line is not shown as typed", Describe(ref));
      }
    }
    std::size_t o = kPromptLength + ref.cursor;
    if (o % qv::kTextColumns != 0 && (s.Row() != RowOf(o) + 1 || s.Column() != 1)) {
      Fail("the text cursor is not at column 1 of the next row after Enter", Describe(ref));
    }
  }
  return 0;
}
