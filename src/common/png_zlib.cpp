/*
 * Builds a whole PNG in memory: the screen's pixels are packed two to a byte, compressed in one
 * zlib call, then wrapped in chunks appended to one growing vector. The chunk order matters to a
 * decoder: the header first, sRGB before the palette, the palette before the image data, the end
 * marker last. Compression comes before any output is put together, so a zlib failure gives an
 * empty result and never part of a picture.
 */
#include "common/png_zlib.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace qv {

namespace {

// libpng's compressed-data buffer: each IDAT chunk holds at most this much.
constexpr std::size_t kIdatSize = 8192;

// Most significant byte first, whatever the machine's own order: 640 (0x280) becomes 00 00 02 80.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  // The CRC covers the type and the data but not the length, so the start is noted after the
  // length. It is an index because the inserts may move the vector's storage.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

// The rows as PNG filters them: a filter byte (none) and two pixels a byte, the left one in
// the high nibble.
std::vector<std::uint8_t> PackedRows(const Screen& screen) {
  constexpr std::size_t kWidth = kCanvasWidth;
  constexpr std::size_t kHeight = kCanvasHeight;
  // For 640 pixels 321 bytes a row, 154080 for the 480 rows. The width must be even, since the
  // loop below reads pixels in pairs.
  constexpr std::size_t kRowBytes = 1 + kWidth / 2;
  std::vector<std::uint8_t> rows(kRowBytes * kHeight);
  const std::uint8_t* pixels = screen.Pixels();
  for (std::size_t y = 0; y < kHeight; ++y) {
    std::uint8_t* row = &rows[y * kRowBytes];
    row[0] = 0;
    for (std::size_t x = 0; x < kWidth; x += 2) {
      const std::uint8_t* p = pixels + y * kWidth + x;
      row[1 + x / 2] = static_cast<std::uint8_t>((p[0] & 0x0F) << 4 | (p[1] & 0x0F));
    }
  }
  return rows;
}

}  // namespace

std::vector<std::uint8_t> EncodePngWithZlib(const Screen& screen, std::string& error) {
  std::vector<std::uint8_t> rows = PackedRows(screen);
  // The worst case, so that the output always fits. compress2 then replaces compressedSize with
  // the real length while the vector keeps its size, so the IDAT loop must go by compressedSize.
  uLongf compressedSize = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> compressed(compressedSize);
  const int z = compress2(compressed.data(), &compressedSize, rows.data(),
                          static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION);
  if (z != Z_OK) {
    error = std::string("cannot encode the screenshot: zlib error ") + std::to_string(z);
    return {};
  }

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, kCanvasWidth);
  Put32(header, kCanvasHeight);
  // Bit depth 4, colour type 3 (palette), deflate, adaptive filters, no interlace.
  header.insert(header.end(), {4, 3, 0, 0, 0});
  PutChunk(out, "IHDR", header.data(), header.size());
  // The colours are sRGB, perceptual intent, as libpng's simplified writer says.
  const std::uint8_t intent = 0;
  PutChunk(out, "sRGB", &intent, 1);
  std::array<std::uint8_t, 3 * 16> palette{};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    palette[3 * i] = kPalette[i].r;
    palette[3 * i + 1] = kPalette[i].g;
    palette[3 * i + 2] = kPalette[i].b;
  }
  PutChunk(out, "PLTE", palette.data(), 3 * kPalette.size());
  // 20000 compressed bytes would make chunks of 8192, 8192 and 3616; a decoder joins them into one
  // zlib stream.
  for (std::size_t at = 0; at < compressedSize; at += kIdatSize) {
    const std::size_t size = std::min<std::size_t>(kIdatSize, compressedSize - at);
    PutChunk(out, "IDAT", compressed.data() + at, size);
  }
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace qv
