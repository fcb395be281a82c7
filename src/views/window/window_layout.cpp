// The window's layout rules, apart from SDL: where the canvas goes in a window of any size, the
// scale that fits a desktop, and the folder a screenshot key writes into.

#include "views/window/window_layout.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "common/png_writer.h"
#include "common/printable.h"
#include "console/screen/screen.h"

namespace qv {
namespace window {

Rect CanvasRect(int width, int height) {
  // A window with no area gets an empty rectangle, which the drawing code takes as nothing to
  // draw.
  if (width <= 0 || height <= 0) return {};
  // The tighter side decides: 1500 x 1000 gives min(2, 2) = 2, so a 1280 x 960 canvas at (110,
  // 20). A result of 0 means that even scale 1 does not fit.
  const int scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
  Rect r;
  if (scale >= 1) {
    r.w = kCanvasWidth * scale;
    r.h = kCanvasHeight * scale;
  } else if (width * kCanvasHeight <= height * kCanvasWidth) {
    // The width is the limit here: 320 x 400 gives 320 x 240, placed 80 rows down.
    // Cross-multiplying compares the aspects without rounding.
    r.w = width;
    r.h = width * kCanvasHeight / kCanvasWidth;
  } else {
    r.h = height;
    r.w = height * kCanvasWidth / kCanvasHeight;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

int ChooseScale(int requested, int usableWidth, int usableHeight) {
  // The outer max keeps the scale at 1 on a desktop smaller than the canvas.
  const int fits = std::max(1, std::min(usableWidth / kCanvasWidth, usableHeight / kCanvasHeight));
  // On 3840 x 2160 `fits` is 4: a request of 0 gives 3, 4 gives 4, and 9 is cut to 4.
  return requested >= 1 ? std::min(requested, fits) : std::min(fits, 3);
}

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_PICTURES_DIR's value in a user-dirs.dirs file: a line XDG_PICTURES_DIR="$HOME/..." or
// XDG_PICTURES_DIR="/...". Empty when the file or the line is missing.
std::string PicturesDirectoryIn(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    // The key must be the first thing after any blanks, so a line commented out with # does not
    // match.
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    const std::size_t end = line.find('"', start + kKey.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(start + kKey.size(), end - start - kKey.size());
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0) {
      // Without a home directory this line cannot be expanded, but a later one may still serve.
      if (home.empty()) continue;
      value = home + value.substr(kHome.size());
    }
    // A relative path is passed over and the search goes on; the first absolute one wins.
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

}  // namespace

std::string PicturesDirectory(const char* picturesDir, const char* configHome, const char* home) {
  const std::string homeDir = home != nullptr ? home : "";
  std::string dir = picturesDir != nullptr ? picturesDir : "";
  if (dir.empty()) {
    std::string config = configHome != nullptr ? configHome : "";
    if (config.empty() && !homeDir.empty()) config = homeDir + "/.config";
    if (!config.empty()) dir = PicturesDirectoryIn(config + "/user-dirs.dirs", homeDir);
  }
  // The check comes last, so a variable naming a missing directory leads to "." and not to the
  // user-dirs.dirs file.
  return IsDirectory(dir) ? dir : ".";
}

std::string SaveScreenshotIn(const Screen& screen, const std::string& dir,
                             const std::string& stamp) {
  const bool separated = dir.empty() || dir.back() == '/' || dir.back() == '\\';
  // For "." the prefix is empty, so the notice shows the bare file name.
  const std::string folder = dir == "." ? std::string() : separated ? dir : dir + "/";
  std::string error;
  for (int n = 1; n <= 1000; ++n) {
    const std::string path = folder + "quadrivox-" + stamp +
                             (n == 1 ? "" : std::string("-").append(std::to_string(n))) + ".png";
    bool exists = false;
    if (WriteNewPng(screen, path, error, exists)) return "screenshot saved to " + Printable(path);
    // Only a taken name is worth another number; any other failure would just repeat.
    if (!exists) break;
  }
  return error.empty() ? "no screenshot: too many with this time's name" : error;
}

}  // namespace window

}  // namespace qv
