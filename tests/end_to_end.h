#pragma once
// Small tools of the end-to-end tests that drive the program from outside: waiting for what it
// shows, finding the programs they drive it with, reading back the files they leave.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace qv::test {

// Checks `done` every 50 ms until it holds (true) or `limit` has passed (false).
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Whether `program` is an executable in a directory of PATH.
inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The whole file, or nothing when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compiles the terminfo source `source` with tic into the terminfo directory `dir` (for
// TERMINFO=dir); false when tic is missing or refuses it. Entries may build on the system's
// own with use=NAME.
inline bool CompileTerminfo(const std::string& dir, const std::string& source) {
  const std::string file = dir + "/entry.src";
  {
    std::ofstream out(file, std::ios::binary);
    out << source;
    if (!out.flush()) return false;
  }
  const std::string command = "tic -x -o '" + dir + "' '" + file + "' 2>/dev/null";
  return OnPath("tic") && std::system(command.c_str()) == 0;
}

}  // namespace qv::test
