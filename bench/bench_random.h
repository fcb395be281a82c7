#pragma once
// The operands the benchmarks cycle through: a fixed pool, the same in every run.

#include <cstddef>
#include <cstdint>

namespace qv::bench {

inline constexpr std::size_t kPool = 1024;

// splitmix64: the same operands in every run.
inline std::uint64_t Next(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace qv::bench
