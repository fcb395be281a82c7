// Screenshots on Windows: encoded with zlib (no libpng is built for MinGW), written through a
// temporary file that is moved into place, as elsewhere. A device name (CON, NUL, COM1 ...)
// names the device in every folder, so it is refused like any other target that is not a file.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/png_file.h"
#include "common/png_writer.h"
#include "common/png_zlib.h"
#include "common/printable.h"
#include "common/windows/win32.h"

namespace qv {

namespace {

std::string Reason(const std::string& path, int errorNumber) {
  return "cannot write the screenshot " + Printable(path) + ": " + std::strerror(errorNumber);
}

std::string Reason(const std::string& path) {
  return Reason(path, win32::ErrnoFor(GetLastError()));
}

// False, with the reason, unless `path` may take a file: a new name or a regular file.
bool TargetIsFile(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given for the screenshot";
    return false;
  }
  if (win32::NamesDevice(path)) {
    error = "cannot write the screenshot " + Printable(path) + ": it names a device";
    return false;
  }
  if (path.back() == '/' || path.back() == '\\') {
    error = Reason(path, EISDIR);
    return false;
  }
  const DWORD attributes = GetFileAttributesW(win32::Utf16(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    error = Reason(path, EISDIR);
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = "cannot write the screenshot " + Printable(path) + ": it is a symbolic link";
    return false;
  }
  return true;
}

// A new file in the folder of `path` that nobody else uses, its name in `tempPath`.
HANDLE CreateTemporaryNextTo(const std::string& path, std::wstring& tempPath) {
  static unsigned counter = 0;
  const std::size_t slash = path.find_last_of("/\\:");
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = win32::Utf16(dir + ".quadrivox-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(counter++));
    HANDLE file = CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return file;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

// Moved over what is there, or, with `replace` false, only where nothing is.
bool WriteThroughTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           bool replace, std::string& error, bool* exists) {
  std::wstring tempPath;
  HANDLE file = CreateTemporaryNextTo(path, tempPath);
  if (file == INVALID_HANDLE_VALUE) {
    error = Reason(path);
    return false;
  }
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size();) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
    ok = WriteFile(file, bytes.data() + at, chunk, &written, nullptr) != 0;
    at += written;
  }
  // On disk before the move, so that a crash leaves the old file or the new one, whole.
  ok = ok && FlushFileBuffers(file) != 0;
  DWORD lastError = GetLastError();
  if (CloseHandle(file) == 0 && ok) {
    ok = false;
    lastError = GetLastError();
  }
  if (ok && MoveFileExW(tempPath.c_str(), win32::Utf16(path).c_str(),
                        MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)) == 0) {
    ok = false;
    lastError = GetLastError();
    if (exists != nullptr) {
      *exists = lastError == ERROR_ALREADY_EXISTS || lastError == ERROR_FILE_EXISTS;
    }
  }
  if (!ok) {
    DeleteFileW(tempPath.c_str());
    error = Reason(path, win32::ErrnoFor(lastError));
  }
  return ok;
}

std::vector<std::uint8_t> EncodePng(const Screen& screen, std::string& error) {
  return EncodePngWithZlib(screen, error);
}

bool WritePng(const Screen& screen, const std::string& path, std::string& error) {
  if (!TargetIsFile(path, error)) return false;
  std::vector<std::uint8_t> bytes = EncodePng(screen, error);
  if (bytes.empty()) return false;
  return WriteThroughTemporary(path, bytes, true, error, nullptr);
}

bool CanWriteFileAt(const std::string& path, std::string& error) {
  if (!TargetIsFile(path, error)) return false;
  std::wstring tempPath;
  HANDLE file = CreateTemporaryNextTo(path, tempPath);
  if (file == INVALID_HANDLE_VALUE) {
    error = Reason(path);
    return false;
  }
  CloseHandle(file);
  DeleteFileW(tempPath.c_str());
  return true;
}

}  // namespace qv
