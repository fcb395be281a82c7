#pragma once
// What differs between the systems the native program runs on, in one place: its arguments,
// whether it was started on a desktop, the files it reads, writes and keeps, and writes to a
// pipe whose reader has gone. Everywhere, names are UTF-8, files are bytes (no line-end
// translation) and no descriptor passes to another program.

#include <functional>
#include <string>
#include <vector>

namespace qv {

// Called first, before anything is read or written: the native program's arguments (without its
// name) as UTF-8. On POSIX a file-size limit is made to fail a write (EFBIG) instead of ending the
// program, so that the output is reported like any other that cannot be written; on Windows the
// standard streams are put in binary mode (no "\n" -> "\r\n", no Ctrl+Z as the end of input).
std::vector<std::string> StartNativeProgram(int argc, char** argv);

// Whether --display=auto starts with the window: where a desktop display is set (DISPLAY or
// WAYLAND_DISPLAY), and on Windows where the program was not started from a console (from
// Explorer, which gives it a console of its own, or with none).
bool StartedOnDesktop();

// The lines of --help on --display=auto, window and terminal, which say what each is here.
std::string DisplayOptionsHelp();

// `path` opened to read; -1 with errno set when it cannot be.
int OpenToRead(const std::string& path);

// A descriptor of its own on standard input (which the caller may close); -1 with errno set.
int DuplicateStandardInput();

// A temporary file to write and read back, which leaves no name behind whatever happens: in
// TMPDIR, else the system's folder for temporary files. -1 with errno set when none can be made.
int CreateUnnamedFile();

// Why `path` cannot take an output (the transcript) as a file, or nothing when it can: on
// Windows, a device name (CON, NUL, COM1 ...), which names the device in every folder.
std::string WhyNotAFile(const std::string& path);

// `path` opened to write, made or emptied; -1 with errno set when it cannot be.
int OpenToWrite(const std::string& path);

// From now on, a write to a pipe whose reader has gone fails (EPIPE) instead of ending the
// program (SIGPIPE; Windows has none).
void IgnoreBrokenPipes();

// Runs `write` with SIGPIPE held back, and takes one that came meanwhile: a write to a pipe
// whose reader has gone then fails instead of ending the program, while SIGPIPE keeps its
// meaning outside (the terminal view dies by it).
void WithBrokenPipesHeld(const std::function<void()>& write);

}  // namespace qv
