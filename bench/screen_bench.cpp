// Drawing into the canvas beside a plain table-driven copy of the same pixels (the least any
// drawing can cost), and reading the screen back as text.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/screen/font.h"
#include "console/screen/screen.h"
#include "console/screen/screen_text.h"

namespace {

// A screen's worth of text: 30 rows of 80 printable characters.
std::string RowText(int row) {
  std::string text;
  for (int column = 0; column < qv::kTextColumns; ++column) {
    text += static_cast<char>(33 + (row * 7 + column) % 94);
  }
  return text;
}

const std::array<std::string, qv::kTextRows>& Rows() {
  static const auto rows = [] {
    std::array<std::string, qv::kTextRows> r;
    for (int row = 0; row < qv::kTextRows; ++row) r[static_cast<std::size_t>(row)] = RowText(row);
    return r;
  }();
  return rows;
}

// The screen model: clear, then every cell printed a row at a time.
void BM_WholeScreen(benchmark::State& state) {
  qv::Screen screen;
  screen.SetGraphicsMode();
  for (auto _ : state) {
    screen.ClearScreen();
    for (int row = 1; row <= qv::kTextRows; ++row) {
      screen.PlaceCursor(row, 1);
      screen.PrintText(Rows()[static_cast<std::size_t>(row - 1)]);
    }
    benchmark::DoNotOptimize(screen.Pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeScreen);

// The anchor: the same pixels by a clear and one 8-byte table copy per glyph row, nothing else.
void BM_WholeScreenTableCopy(benchmark::State& state) {
  static std::array<std::uint8_t, qv::kCanvasWidth * qv::kCanvasHeight> canvas;
  for (auto _ : state) {
    std::memset(canvas.data(), 0, canvas.size());
    for (int row = 0; row < qv::kTextRows; ++row) {
      const std::string& text = Rows()[static_cast<std::size_t>(row)];
      for (int column = 0; column < qv::kTextColumns; ++column) {
        const qv::Glyph& glyph = qv::kFont[static_cast<std::uint8_t>(text[column])];
        std::uint8_t* cell =
            canvas.data() + row * qv::kCellHeight * qv::kCanvasWidth + column * qv::kCellWidth;
        for (int y = 0; y < qv::kCellHeight; ++y) {
          std::memcpy(cell + y * qv::kCanvasWidth, &qv::kGlyphRowPixels[glyph[y]], 8);
        }
      }
    }
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeScreenTableCopy);

// One character through PutChar, beside the copy of its 16 rows.
void BM_Glyph(benchmark::State& state) {
  qv::Screen screen;
  screen.SetGraphicsMode();
  int i = 0;
  for (auto _ : state) {
    screen.SetCursor(1 + i % 29, 1 + i % 80);
    screen.PutChar(static_cast<std::uint8_t>(33 + i % 94));
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_Glyph);

void BM_GlyphTableCopy(benchmark::State& state) {
  static std::array<std::uint8_t, qv::kCanvasWidth * qv::kCanvasHeight> canvas;
  int i = 0;
  for (auto _ : state) {
    const qv::Glyph& glyph = qv::kFont[static_cast<std::uint8_t>(33 + i % 94)];
    std::uint8_t* cell =
        canvas.data() + (i % 29) * qv::kCellHeight * qv::kCanvasWidth + (i % 80) * qv::kCellWidth;
    for (int y = 0; y < qv::kCellHeight; ++y) {
      std::memcpy(cell + y * qv::kCanvasWidth, &qv::kGlyphRowPixels[glyph[y]], 8);
    }
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_GlyphTableCopy);

// A framed screen's boxes: the two bars and four lines of a frame, as the shell draws them.
void BM_Frame(benchmark::State& state) {
  qv::Screen screen;
  screen.SetGraphicsMode();
  for (auto _ : state) {
    screen.FillBox(0, 0, 639, 31, 3);
    screen.FillBox(0, 448, 639, 463, 3);
    screen.DrawLine(4, 36, 635, 36, 15);
    screen.DrawLine(4, 444, 635, 444, 15);
    screen.DrawLine(4, 36, 4, 444, 15);
    screen.DrawLine(635, 36, 635, 444, 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Frame);

// The text dump of the whole screen drawn above.
void BM_ScreenText(benchmark::State& state) {
  qv::Screen screen;
  screen.SetGraphicsMode();
  for (int row = 1; row <= qv::kTextRows; ++row) {
    screen.PlaceCursor(row, 1);
    screen.PrintText(Rows()[static_cast<std::size_t>(row - 1)]);
  }
  for (auto _ : state) benchmark::DoNotOptimize(qv::ScreenText(screen));
}
BENCHMARK(BM_ScreenText);

}  // namespace

BENCHMARK_MAIN();
