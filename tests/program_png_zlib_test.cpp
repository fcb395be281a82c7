// The zlib encoder Windows writes screenshots with gives libpng's bytes, to the last one, so a
// screenshot is the same file on every system.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "common/png_zlib.h"

namespace qv {
namespace {

Screen Text() {
  Screen screen;
  screen.FillBox(0, 0, 639, 15, 3);
  screen.DrawLine(0, 17, 639, 17, 15);
  // Character codes run from 32 to 231, so the text goes beyond ASCII.
  for (int i = 0; i < 200; ++i) screen.PutChar(static_cast<std::uint8_t>(32 + i % 200));
  return screen;
}

// Pixels that hardly compress: the compressed rows need several IDAT chunks.
Screen Noise() {
  Screen screen;
  // A fixed seed makes the same picture on every run, so a mismatch can be repeated.
  std::mt19937 random(7);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      screen.DrawLine(x, y, x, y, static_cast<std::uint8_t>(random() % 16));
    }
  }
  return screen;
}

Screen Stripes() {
  Screen screen;
  for (int i = 0; i < 16; ++i) screen.FillBox(40 * i, 0, 40 * i + 39, 479, std::uint8_t(i));
  return screen;
}

TEST(PngWithZlib, GivesTheBytesOfTheScreenshotEncoder) {
  const struct {
    const char* what;
    Screen screen;
  } cases[] = {{"blank", Screen()}, {"text", Text()}, {"stripes", Stripes()}, {"noise", Noise()}};
  for (const auto& c : cases) {
    std::string error;
    const std::vector<std::uint8_t> expected = EncodePng(c.screen, error);
    // Without this, two encoders that both failed with empty output would compare as equal.
    ASSERT_FALSE(expected.empty()) << error;
    const std::vector<std::uint8_t> got = EncodePngWithZlib(c.screen, error);
    EXPECT_EQ(got, expected) << c.what << ": " << got.size() << " bytes, expected "
                             << expected.size();
  }
}

TEST(PngWithZlib, SplitsLongDataIntoChunksOfLibpngsSize) {
  std::string error;
  const std::vector<std::uint8_t> png = EncodePngWithZlib(Noise(), error);
  int idats = 0;
  // Starts after the 8-byte PNG signature. The condition keeps the length and type, 8 bytes
  // together, inside the data before they are read.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                                 std::uint32_t(png[at + 2]) << 8 | png[at + 3];
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (type == "IDAT") {
      ++idats;
      EXPECT_LE(length, 8192u);
    }
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum. The 13-byte IHDR at 8
    // therefore puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  // Ensures the size limit was tested on data that really was split; a single short chunk would
  // pass it too.
  EXPECT_GT(idats, 1);
}

}  // namespace
}  // namespace qv
