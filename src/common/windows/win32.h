#pragma once
// What the Windows sources share: names and text between UTF-8 (the program's) and UTF-16
// (Windows'), and a Windows error as the errno the messages are worded from.

#include <string>

namespace qv::win32 {

// Invalid UTF-8 (or UTF-16) becomes U+FFFD, so a bad name is refused by the system as one
// that does not exist, never taken for another.
std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

// The errno nearest to a Windows error code (GetLastError), EIO for the rest.
int ErrnoFor(unsigned long error);

// Whether `path`'s last part is a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with
// an extension, trailing dots or spaces, or superscript digits), which names the device in
// every folder; or the whole path is in the device namespace (\\.\...).
bool NamesDevice(const std::string& path);

}  // namespace qv::win32
