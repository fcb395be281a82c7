#pragma once
// What each system's screenshot writer (png_writer.cpp, png_writer_windows.cpp) gives the parts
// they share (png_writer_shared.cpp).

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// `bytes` written whole to a new temporary file next to `path`, on disk, then put at `path`:
// over what is there, or, with `replace` false, only where nothing is (`exists` is then set when
// something was). False, with the reason in `error`, when it cannot; nothing is left behind
// either way.
bool WriteThroughTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           bool replace, std::string& error, bool* exists);

}  // namespace qv
