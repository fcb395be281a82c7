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

// Writes the canvas to `path`. A new or regular file is written through a temporary file in the
// same directory that is renamed into place, so a failed write leaves neither a partial file
// nor the temporary one; a character device or a FIFO (also through a symbolic link, as
// /dev/stdout) is written into as it stands. Anything else, a symbolic link to a file
// included, is refused; on Windows, so is a device name (CON, NUL, COM1 ...). False, with a
// one-line reason in `error`, when it cannot.
bool WritePng(const Screen& screen, const std::string& path, std::string& error);

// Writes the canvas to `path` only when nothing is there: whatever is there (a file, a link, a
// device) is left untouched and `exists` set. A reader never sees a partial file. False, with
// the reason in `error`, when it cannot.
bool WriteNewPng(const Screen& screen, const std::string& path, std::string& error, bool& exists);

// Whether the picture can be written at `path` (checked before a run, so that a bad path is
// refused before anything happens). For a file, creates and removes a temporary file next to
// it; a device or FIFO is not opened. Leaves nothing.
bool CanWriteFileAt(const std::string& path, std::string& error);

}  // namespace qv
