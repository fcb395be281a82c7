#pragma once
// Reading a PNG back with libpng in tests: its colours as RGB triples, and whether it is a
// colour-mapped image with how many entries.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qv::test {

struct PngPicture {
  bool ok = false;
  std::string error;
  unsigned width = 0;
  unsigned height = 0;
  bool colourMapped = false;
  unsigned colourMapEntries = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, row by row

  const std::uint8_t* At(unsigned x, unsigned y) const { return &rgb[3 * (y * width + x)]; }
};

inline PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.error = image.message;
    return picture;
  }
  picture.width = image.width;
  picture.height = image.height;
  picture.colourMapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  picture.colourMapEntries = image.colormap_entries;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    picture.error = image.message;
    png_image_free(&image);
    return picture;
  }
  picture.ok = true;
  return picture;
}

}  // namespace qv::test
