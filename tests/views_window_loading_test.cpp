// SDL2 is loaded only when a window is wanted. A stand-in for the library, found first through
// LD_LIBRARY_PATH, shows what happens where it is missing or is no SDL2: --display=window
// refuses in one line that names the library, --display=auto goes on to the terminal view. A
// terminal run does not map SDL2 at all.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "pty.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qv::test::Describe;
using qv::test::Lines;
using qv::test::PtyRun;
using qv::test::RunBinary;

constexpr char kSdl[] = "libSDL2-2.0.so.0";

// The file of a library this test program has loaded, by its soname.
std::string LoadedLibraryPath(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return {};
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) path = map->l_name;
  dlclose(handle);
  return path;
}

// A directory holding a file under SDL2's soname, for LD_LIBRARY_PATH.
class FakeSdl {
 public:
  explicit FakeSdl(const std::string& from) {
    char name[] = "/tmp/qv-fake-sdl-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    dir_ = name;
    std::error_code error;
    if (!from.empty()) fs::copy_file(from, dir_ / kSdl, error);
    ok_ = !from.empty() && !error;
  }
  ~FakeSdl() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  bool Ok() const { return ok_; }
  std::string Env() const { return "LD_LIBRARY_PATH=" + dir_.string(); }

 private:
  fs::path dir_;
  bool ok_ = false;
};

struct StandIn {
  const char* what;
  std::string file;    // copied under SDL2's soname
  std::string reason;  // part of the refusal
};

std::vector<StandIn> StandIns() {
  return {
      // An executable is no library: the loader refuses it.
      {"a file that cannot be loaded", QV_BINARY, std::string("cannot load ") + kSdl},
      // A real library, but without SDL's functions.
      {"a library without SDL's functions", LoadedLibraryPath("libz.so.1"),
       std::string(kSdl) + " has no SDL_"},
  };
}

TEST(WindowLibrary, MissingOrWrongLibraryIsRefusedInOneLineNamingIt) {
  if (!QV_HAVE_SDL) GTEST_SKIP() << "this build has no window backend";
  if (QV_TEST_EMULATED) GTEST_SKIP() << "the emulator's loader would pass over a host library";
  for (const StandIn& s : StandIns()) {
    SCOPED_TRACE(s.what);
    FakeSdl fake(s.file);
    ASSERT_TRUE(fake.Ok()) << "cannot copy " << s.file;
    // Asked for, the window is refused; asked for any display without a terminal, the refusal
    // says why neither could start.
    for (const char* display : {"--display=window", "--display=auto"}) {
      SCOPED_TRACE(display);
      const auto run = RunBinary({display}, {}, {"DISPLAY=:97", fake.Env()});
      EXPECT_EQ(run.status, 2) << Describe(run);
      EXPECT_EQ(run.out, "");
      ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_NE(run.err.find(s.reason), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("\n"), run.err.size() - 1) << run.err;
    }
  }
}

// Without a desktop SDL would still start, drawing off screen, and the program would wait for
// keys in a window nobody sees.
TEST(WindowLibrary, NoDesktopDisplayIsRefusedNotDrawnOffScreen) {
  if (!QV_HAVE_SDL) GTEST_SKIP() << "this build has no window backend";
  if (QV_TEST_EMULATED) GTEST_SKIP() << "the window is not tested under an emulator";
  // RunBinary leaves out DISPLAY and WAYLAND_DISPLAY; no driver is asked for by name.
  const auto run = RunBinary({"--display=window", "--keys="}, {}, {"SDL_VIDEODRIVER="});
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("quadrivox: no window can be opened: no desktop display"),
            std::string::npos)
      << run.err;
}

// A variable of this test program's environment, set (or, given null, removed) for one scope,
// so that the runs started in it inherit it; put back as it was after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (saved_) {
      setenv(name_.c_str(), saved_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// A display number no X server on this machine answers on: neither its socket nor its lock file
// is there.
std::string UnservedDisplay() {
  for (int n = 7391;; ++n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + number + "-lock").c_str(), F_OK) != 0) {
      return ":" + number;
    }
  }
}

// The session names a display that is not there: the one line says which, and none of the
// display libraries' own complaints (Wayland's about XDG_RUNTIME_DIR) reaches standard error.
TEST(WindowLibrary, AnUnreachableDisplayIsNamedInOneLine) {
  if (!QV_HAVE_SDL) GTEST_SKIP() << "this build has no window backend";
  if (QV_TEST_EMULATED) GTEST_SKIP() << "the window is not tested under an emulator";
  const std::string x = UnservedDisplay();
  const std::string wayland = "qv-nobody-" + std::to_string(getpid());
  const struct {
    std::vector<std::string> env;
    std::string reason;
  } cases[] = {
      {{"DISPLAY=" + x}, "the display " + x + " could not be reached"},
      {{"WAYLAND_DISPLAY=" + wayland}, "the Wayland display " + wayland + " could not be reached"},
      {{"DISPLAY=" + x, "WAYLAND_DISPLAY=" + wayland},
       "neither the display " + x + " nor the Wayland display " + wayland + " could be reached"},
  };
  // Wayland's library complains where XDG_RUNTIME_DIR is not set.
  const ScopedVariable noRuntimeDir("XDG_RUNTIME_DIR", nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer build: SDL's D-Bus library keeps what it allocated for a failed start past
  // the exit, which the leak check would report on standard error (see WindowRun in the Xvfb
  // tests). Memory errors are still caught.
  const char* lsan = getenv("LSAN_OPTIONS");
  const ScopedVariable noLeakCheck(
      "LSAN_OPTIONS",
      ((lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : "") + "detect_leaks=0")
          .c_str());
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> env = c.env;
    env.push_back("SDL_VIDEODRIVER=");
    const auto run = RunBinary({"--display=window", "--keys="}, {}, env);
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("quadrivox: no window can be opened: " + c.reason + ";", 0), 0u)
        << run.err;
  }
}

std::string MappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream s;
  s << maps.rdbuf();
  return s.str();
}

TEST(WindowLibrary, AutoGoesOnToTheTerminalViewWhenTheLibraryIsNoSdl) {
  if (!QV_HAVE_SDL) GTEST_SKIP() << "this build has no window backend";
  if (QV_TEST_EMULATED) GTEST_SKIP() << "the emulator's loader would pass over a host library";
  FakeSdl fake(LoadedLibraryPath("libz.so.1"));
  ASSERT_TRUE(fake.Ok());
  PtyRun run({"DISPLAY=:97", fake.Env()}, "--display=auto");
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(run.ReadUntil("continue...")) << run.Read();
}

TEST(WindowLibrary, ATerminalRunDoesNotMapSdl) {
  if (QV_TEST_EMULATED) GTEST_SKIP() << "under an emulator the maps are the emulator's";
  PtyRun run({}, "--display=auto");
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil("continue...")) << run.Read();
  const std::string maps = MappedFiles(run.Pid());
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << "the maps were not read";
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
}

}  // namespace
