// The screenshot key's file: a name from the local time, numbered where one is taken already.

#include "views/window/screenshot.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/png_writer.h"
#include "common/printable.h"
#include "views/window/window_layout.h"

namespace qv::window {

std::string SaveScreenshot(const Screen& screen) {
  const std::string dir = PicturesDirectory(std::getenv("XDG_PICTURES_DIR"),
                                            std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  char stamp[32] = "screen";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  }
  std::string error;
  for (int n = 1; n <= 1000; ++n) {
    const std::string path = (dir == "." ? std::string() : dir + "/") + "quadrivox-" + stamp +
                             (n == 1 ? "" : std::string("-").append(std::to_string(n))) + ".png";
    bool exists = false;
    if (WriteNewPng(screen, path, error, exists)) return "screenshot saved to " + Printable(path);
    if (!exists) break;
  }
  return error.empty() ? "no screenshot: too many with this time's name" : error;
}

}  // namespace qv::window
