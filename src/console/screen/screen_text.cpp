#include "console/screen/screen_text.h"

#include <array>
#include <cstdint>

#include "console/screen/font.h"

namespace qv {

namespace {

// Reading a cell back must be cheap (the terminal view reads every cell of every frame), so
// the glyph bitmaps sit in a small open-addressing table keyed by their 16 bytes.
class GlyphIndex {
 public:
  GlyphIndex() {
    codes_.fill(-1);
    for (int code = 0; code < 256; ++code) Insert(kFont[code], code);
  }

  // The code whose bitmap this is, or -1.
  int Find(const Glyph& glyph) const {
    for (std::size_t slot = Slot(glyph);; slot = (slot + 1) % kSlots) {
      if (codes_[slot] < 0) return -1;
      if (kFont[codes_[slot]] == glyph) return codes_[slot];
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of two well above 256

  static std::size_t Slot(const Glyph& glyph) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::uint8_t b : glyph) h = (h ^ b) * 0x100000001b3u;
    return static_cast<std::size_t>((h ^ (h >> 29)) % kSlots);
  }

  // Where codes share one bitmap (the blanks 0, 32 and 255), the plain printable one wins.
  static int Preference(int code) {
    if (code >= 32 && code < 127) return 0;
    if (code >= 128 && code < 255) return 1;
    if (code != 0 && code != 255) return 2;
    return 3;
  }

  void Insert(const Glyph& glyph, int code) {
    for (std::size_t slot = Slot(glyph);; slot = (slot + 1) % kSlots) {
      if (codes_[slot] < 0) {
        codes_[slot] = static_cast<std::int16_t>(code);
        return;
      }
      if (kFont[codes_[slot]] == glyph) {
        if (Preference(code) < Preference(codes_[slot])) {
          codes_[slot] = static_cast<std::int16_t>(code);
        }
        return;
      }
    }
  }

  std::array<std::int16_t, kSlots> codes_;
};

const GlyphIndex& Index() {
  static const GlyphIndex index;
  return index;
}

// Indexed by the lit quadrants: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
constexpr char32_t kQuadrants[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

CellReading ReadCell(const Screen& screen, int row, int column) {
  CellReading reading;
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return reading;

  std::uint8_t cell[kCellHeight][kCellWidth];
  const std::uint8_t* origin =
      screen.Pixels() + (row - 1) * kCellHeight * kCanvasWidth + (column - 1) * kCellWidth;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) cell[y][x] = origin[y * kCanvasWidth + x];
  }

  // Under the input cursor mark, read the character the mark was drawn over.
  const CursorMark& mark = screen.Mark();
  const bool marked = mark.shown && mark.row == row && mark.column == column;
  if (marked) {
    const Glyph& shape = kFont[mark.GlyphCode()];
    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        if (shape[y] & (0x80 >> x)) cell[y][x] ^= kTextColour;
      }
    }
  }

  Glyph bits{};
  bool textColours = true;
  std::array<int, 16> counts{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const std::uint8_t p = cell[y][x] & 0x0F;
      ++counts[p];
      if (p == kTextColour) {
        bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
      } else if (p != kBackgroundColour) {
        textColours = false;
      }
    }
  }

  if (textColours) {
    int code = Index().Find(bits);
    bool inverse = false;
    if (code < 0) {
      for (std::uint8_t& b : bits) b = static_cast<std::uint8_t>(~b);
      code = Index().Find(bits);
      inverse = code >= 0;
    }
    if (code >= 0) {
      reading.character = kCp437ToUnicode[code];
      reading.isText = true;
      reading.inverse = inverse || marked;
      reading.foreground = kTextColour;
      reading.background = kBackgroundColour;
      return reading;
    }
  }

  // Anything else (bars, lines, a text colour that is not the program's) reads as the quadrant
  // block that matches it best: a quadrant counts as lit when more than half its pixels are.
  constexpr int kHalfWidth = kCellWidth / 2;
  constexpr int kHalfHeight = kCellHeight / 2;
  int lit[4] = {};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (cell[y][x] != kBackgroundColour) {
        ++lit[(y >= kHalfHeight ? 2 : 0) + (x >= kHalfWidth ? 1 : 0)];
      }
    }
  }
  int mask = 0;
  for (int q = 0; q < 4; ++q) {
    if (2 * lit[q] > kHalfWidth * kHalfHeight) mask |= 1 << q;
  }
  int foreground = 0;  // the most common lit colour
  for (int colour = 1, most = 0; colour < 16; ++colour) {
    if (counts[colour] > most) {
      foreground = colour;
      most = counts[colour];
    }
  }
  reading.character = kQuadrants[mask];
  reading.foreground = static_cast<std::uint8_t>(foreground);
  reading.background = kBackgroundColour;
  return reading;
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  text.reserve(kTextRows * (kTextColumns + 1));
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    std::size_t kept = 0;  // length up to the last non-blank cell
    for (int column = 1; column <= kTextColumns; ++column) {
      const char32_t c = ReadCell(screen, row, column).character;
      AppendUtf8(line, c);
      if (c != U' ') kept = line.size();
    }
    line.resize(kept);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace qv
