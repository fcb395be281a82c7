#pragma once
// The 128-bit integers that exact products and quotients of 64-bit significands need. They are
// a GCC and Clang extension (`__extension__` keeps -Wpedantic quiet), named here once.

namespace qv {

__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

}  // namespace qv
