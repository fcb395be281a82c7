#pragma once
// Running the built program as a user does: arguments, standard input, and what comes back on
// standard output, standard error and as the exit status. The desktop variables are removed
// from its environment, so that --display=auto never opens a window in a test.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace qv::test {

struct ProgramRun {
  int status = -1000;  // the exit status; minus the signal number when a signal ended it
  std::string out;
  std::string err;
};

// Everything a run gave back, for the message of a failed check.
inline std::string Describe(const ProgramRun& run) {
  return "status " + std::to_string(run.status) + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

// Runs `program` (the built quadrivox unless told) with `args`, feeding `input` to its
// standard input. `extraEnv` entries ("NAME=value") are added to its environment.
inline ProgramRun RunBinary(const std::vector<std::string>& args, std::string_view input = {},
                            const std::vector<std::string>& extraEnv = {},
                            const std::string& program = QV_BINARY) {
  // A program that refuses its script may exit before reading all of it: the write must fail
  // with EPIPE here, not end the test program.
  static const bool ignoresBrokenPipes = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)ignoresBrokenPipes;
  ProgramRun run;
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    run.err = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) continue;
    envStrings.emplace_back(entry);
  }
  envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The program starts with SIGPIPE as a user's shell gives it, whatever this test program does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    run.err = std::string("posix_spawn: ") + std::strerror(spawned);
    return run;
  }

  // Feed and drain together, so that neither side blocks on a full pipe.
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  int outFd = out[0], errFd = err[0];
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        const ssize_t k = write(inFd, input.data() + written, input.size() - written);
        if (k > 0) written += static_cast<std::size_t>(k);
        if (k < 0 && errno == EAGAIN) continue;
        if (k < 0 || written == input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t k = read(fds[i].fd, buffer, sizeof buffer);
      std::string& into = fds[i].fd == outFd ? run.out : run.err;
      if (k > 0) {
        into.append(buffer, static_cast<std::size_t>(k));
      } else if (k == 0 || errno != EINTR) {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.status = -WTERMSIG(wstatus);
  return run;
}

// The lines of a text: each ended by '\n' (a last line without one counts too).
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Row `row` of dump lines, numbered from 1 as on the screen (the rows of a second dump go on
// from 31).
inline const std::string& DumpRow(const std::vector<std::string>& rows, int row) {
  return rows.at(static_cast<std::size_t>(row - 1));
}

// A dump line as characters, so that columns count cells, not UTF-8 bytes.
inline std::u32string Cells(std::string_view utf8) {
  std::u32string cells;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    }
    cells.push_back(c);
    i += length;
  }
  return cells;
}

// The text that stands at `column` (from 1) of a dump line, as many cells as `text` has.
inline std::string TextAt(std::string_view line, int column, std::size_t length) {
  const std::u32string cells = Cells(line);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t at = static_cast<std::size_t>(column - 1) + i;
    const char32_t c = at < cells.size() ? cells[at] : U' ';
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

// Runs the program through the shell, for a redirection or a limit a plain spawn cannot set:
// `before` runs first, `after` follows the program's arguments (a redirection).
inline ProgramRun ThroughShell(const std::string& before, const std::vector<std::string>& args,
                               const std::string& after = "") {
  std::vector<std::string> shellArgs{"-c", before + " exec \"$0\" \"$@\" " + after, QV_BINARY};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunBinary(shellArgs, {}, {}, "/bin/sh");
}

}  // namespace qv::test
