/*
 * Bridges the program's UTF-8 strings and errno values to what Win32 uses, and recognises file
 * names that Windows would take for a device. The conversions ask for the size first and then fill
 * a string of exactly that size. The error mapping lets callers report a Win32 failure through
 * errno or strerror; it merges several codes into one, so a caller that needs the exact code must
 * look at it before mapping.
 */
#include "common/windows/win32.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace qv::win32 {

std::wstring Utf16(const std::string& utf8) {
  // The API treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // The explicit length keeps a terminating null out of the count: the two bytes of "é" give n =
  // 1.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

int ErrnoFor(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    // Codes not listed, 0 included, become a general input/output error, so the result is never 0.
    default:
      return EIO;
  }
}

namespace {

// ASCII only and independent of the locale, so the bytes of UTF-8 characters pass unchanged and
// can still be compared below.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool NamesDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
  // Only the last part of the path counts, a drive's colon ending a part too: "C:\out\nul.png" is
  // cut to "nul.png", then "nul", and matches as "NUL".
  std::size_t start = path.find_last_of("/\\:");
  start = start == std::string::npos ? 0 : start + 1;
  std::string name = path.substr(start);
  // Windows drops trailing dots and spaces, and what follows the first dot does not count.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = Upper(c);
  constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kPlain) {
    if (name == device) return true;
  }
  if (name == "CONIN$" || name == "CONOUT$") return true;
  // From here a name needs COM or LPT and something after it; "COM" alone is an ordinary file
  // name.
  if (name.size() < 4 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string_view number = std::string_view(name).substr(3);
  // COM1-COM9 and LPT1-LPT9, and the superscript digits 1, 2, 3 in UTF-8.
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  // Each superscript digit is two bytes, so it gets past the one-byte test above. "COM10" also
  // gets here, but "10" matches none and it stays a file name.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace qv::win32
