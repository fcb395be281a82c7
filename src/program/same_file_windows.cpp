// File identities on Windows: the volume's serial number and the file's index, or a folder and
// a name (compared without case, as Windows compares names) for what is not there yet.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <io.h>
// clang-format on

#include <cstddef>

#include "common/windows/win32.h"
#include "program/same_file.h"

namespace qv {
namespace {

// The identity of an open handle: a file's, nothing for a folder.
std::optional<FileIdentity> OfHandle(HANDLE handle, bool wantFolder) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return std::nullopt;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder != wantFolder) return std::nullopt;
  return FileIdentity{
      info.dwVolumeSerialNumber, std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow, {}};
}

// What `path` names when it is there (folders only when `wantFolder`); following links.
std::optional<FileIdentity> OfPath(const std::wstring& path, bool wantFolder, DWORD& error) {
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return std::nullopt;
  }
  error = 0;
  std::optional<FileIdentity> identity = OfHandle(handle, wantFolder);
  CloseHandle(handle);
  return identity;
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  // A device is no file a run truncates or replaces.
  if (path.empty() || win32::NamesDevice(path)) return std::nullopt;
  if (path.back() == '/' || path.back() == '\\') return std::nullopt;
  DWORD error = 0;
  if (std::optional<FileIdentity> file = OfPath(win32::Utf16(path), false, error)) return file;
  if (error != ERROR_FILE_NOT_FOUND) return std::nullopt;
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::wstring name = win32::Utf16(slash == std::string::npos ? path : path.substr(slash + 1));
  if (name.empty() || name == L"." || name == L"..") return std::nullopt;
  std::optional<FileIdentity> identity = OfPath(win32::Utf16(folder), true, error);
  if (!identity) return std::nullopt;
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  identity->name = win32::Utf8(name);
  return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  return OfHandle(handle, false);
}

}  // namespace qv
