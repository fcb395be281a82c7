#pragma once
// Screenshots: the 640 x 480 canvas as an indexed PNG whose palette is the screen's 16 colours,
// so every pixel keeps its exact colour.

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen/screen.h"

namespace qv {

// The PNG file's bytes for the canvas. Empty, with the reason in `error`, when libpng fails.
std::vector<std::uint8_t> EncodePng(const Screen& screen, std::string& error);

// Writes the canvas to `path` through a temporary file in the same directory that is renamed
// into place, so a failed write leaves neither a partial file nor the temporary one. False, with
// a one-line reason in `error`, when it cannot.
bool WritePng(const Screen& screen, const std::string& path, std::string& error);

// Whether a file can be created at `path` (checked before a run, so that a bad path is refused
// before anything happens). Creates and removes a temporary file next to it; leaves nothing.
bool CanWriteFileAt(const std::string& path, std::string& error);

}  // namespace qv
