#pragma once
// The screenshot's PNG encoded with zlib alone, for where libpng is not at hand (Windows). Its
// bytes are those libpng writes for the same canvas: the same chunks, 4-bit colour-mapped rows
// without filters, zlib's default compression, IDAT chunks of libpng's size.

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen/screen.h"

namespace qv {

// Empty, with the reason in `error`, when zlib fails.
std::vector<std::uint8_t> EncodePngWithZlib(const Screen& screen, std::string& error);

}  // namespace qv
