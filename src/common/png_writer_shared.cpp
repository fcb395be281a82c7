// The screenshot writing that is the same on every system.

#include "common/png_file.h"
#include "common/png_writer.h"

namespace qv {

bool WriteNewPng(const Screen& screen, const std::string& path, std::string& error, bool& exists) {
  exists = false;
  if (path.empty()) {
    error = "no file name given for the screenshot";
    return false;
  }
  std::vector<std::uint8_t> bytes = EncodePng(screen, error);
  if (bytes.empty()) return false;
  return WriteThroughTemporary(path, bytes, false, error, &exists);
}

}  // namespace qv
