// The screenshot key's file: a name from the local time, numbered where one is taken already.

#include "views/window/screenshot.h"

#include <cstdlib>
#include <ctime>
#include <string>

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
  return SaveScreenshotIn(screen, dir, stamp);
}

}  // namespace qv::window
