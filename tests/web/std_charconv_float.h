#pragma once
// Forced into the unit tests of the web build: emscripten 3.1.6's libc++ has no floating-point
// std::to_chars or std::from_chars, which the printed-form tests use as their reference. These
// give the same results through the C library, whose printf prints the exact decimal value
// rounded to the digits asked for, and whose strtod rounds correctly.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* pattern = format == chars_format::fixed ? "%.*f" : "%.*e";
  const int n = snprintf(nullptr, 0, pattern, precision, value);
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  string text(static_cast<size_t>(n) + 1, '\0');
  snprintf(text.data(), text.size(), pattern, precision, value);
  text.copy(first, static_cast<size_t>(n));
  return {first + n, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  const string text(first, last);
  if (text.empty() || text[0] == '+' || text[0] == ' ') return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const double v = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = v;
  return {stop, errc{}};
}

}  // namespace std
#endif
