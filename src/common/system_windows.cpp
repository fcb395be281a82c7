
// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
// clang-format on

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/system.h"
#include "common/windows/win32.h"

namespace qv {

std::vector<std::string> StartNativeProgram(int argc, char** argv) {
  // Bytes in and out, as elsewhere: the C run-time would turn "\n" into "\r\n" and take
  // Ctrl+Z for the end of input.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  // The narrow arguments are in the ANSI code page, which cannot hold every name: the wide
  // command line, as UTF-8.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Utf8(wide[i]));
  LocalFree(wide);
  return args;
}

bool StartedOnDesktop() {
  // In a terminal, the console is shared with the shell that started the program, and both
  // standard input and output are that console; anything else (Explorer's new console, no
  // console, redirected streams) is no place for the console view.
  DWORD processes[2];
  DWORD mode = 0;
  return GetConsoleProcessList(processes, 2) < 2 ||
         GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0 ||
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0;
}

std::string DisplayOptionsHelp() {
  return R"(  --display=auto       the window when started from Explorer (or without a console),
                       else the console view when standard input and output are the
                       console (the default)
  --display=window     the 640 x 480 screen in a window; in it Alt+Enter switches
                       full screen, Ctrl+F5 saves a screenshot in the Pictures folder
                       and Ctrl+F6 copies the screen's text to the clipboard
  --display=terminal   the 80 x 30 text grid in this console, which must show at least
                       80 x 30 characters
  --display=lines      the screen as plain lines of text, for a screen reader or a
                       pipe: each row once finished, each prompt as the program waits
                       on it, what is typed echoed; no cursor addressing, colour or
                       frame; keys from this console or from standard input piped in,
                       each line end (LF or CR LF) an Enter (never chosen by auto)
)";
}

int OpenToRead(const std::string& path) {
  return _wopen(win32::Utf16(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int DuplicateStandardInput() {
  const int fd = _dup(0);
  if (fd >= 0) _setmode(fd, _O_BINARY);
  return fd;
}

int CreateUnnamedFile() {
  // TMPDIR when it is set, as elsewhere; else Windows' own folder for temporary files.
  std::wstring dir;
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
    dir = win32::Utf16(tmpdir) + L"\\";
  } else {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) {
      errno = ENOENT;
      return -1;
    }
    dir.assign(buffer, n);
  }
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = dir + L"quadrivox-keys-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter++);
    // Deleted when it is closed, by the system, whatever ends the program.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      errno = win32::ErrnoFor(error);
      return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string WhyNotAFile(const std::string& path) {
  return win32::NamesDevice(path) ? "it names a device" : "";
}

int OpenToWrite(const std::string& path) {
  return _wopen(win32::Utf16(path).c_str(),
                _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails as it is.
void IgnoreBrokenPipes() {}

void WithBrokenPipesHeld(const std::function<void()>& write) {
  write();
}

}  // namespace qv
