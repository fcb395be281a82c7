#pragma once
// Forced into every source of the web build: emscripten 3.1.6's libc++ has no std::bit_cast,
// which the numbers code and the tests use. The compiler's builtin does the same.

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
