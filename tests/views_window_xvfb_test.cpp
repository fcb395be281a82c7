// The window end to end under a virtual X server: the program opens its window on an Xvfb
// screen of its own, key presses are sent through the XTEST extension (so they travel the whole
// way through SDL's key and text events), and the window's pixels must be the canvas of a
// headless run of the same keys, each canvas pixel a square of scale x scale window pixels.
// libX11 and libXtst are loaded at run time: the test needs them only where Xvfb is.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end.h"
#include "png_read.h"
#include "scratch_dir.h"

// Last: Xlib's macros (None, Bool, Status, ...) must not meet the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

using qv::test::OnPath;
using qv::test::ReadFile;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  return qv::test::WaitUntil(done, limit);
}

// Starts a program with its standard streams on files (or /dev/null); its pid, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& out, const std::string& err, int keepFd = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  (void)keepFd;  // inherited as it is: not close-on-exec
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The environment with these variables set (NAME=VALUE) or removed (NAME alone).
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool changed = false;
    for (const std::string& c : changes) changed = changed || nameOf(c) == nameOf(entry);
    if (!changed) env.push_back(entry);
  }
  for (const std::string& c : changes) {
    if (c.find('=') != std::string::npos) env.push_back(c);
  }
  return env;
}

// ---- libX11 and libXtst, loaded at run time ----
struct XLibrary {
  void* x11 = nullptr;
  void* xtst = nullptr;
  std::string error;

  decltype(&XOpenDisplay) OpenView = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XDefaultRootWindow) RootWindowOf = nullptr;
  decltype(&XQueryTree) QueryTree = nullptr;
  decltype(&XFetchName) FetchName = nullptr;
  decltype(&XFree) Free = nullptr;
  decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
  decltype(&XGetImage) GetImage = nullptr;
  decltype(&XSync) Sync = nullptr;
  decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XSendEvent) SendEvent = nullptr;
  decltype(&XSetInputFocus) SetInputFocus = nullptr;
  decltype(&XMoveResizeWindow) MoveResizeWindow = nullptr;
  decltype(&XSetErrorHandler) SetErrorHandler = nullptr;
  decltype(&XAllocSizeHints) AllocSizeHints = nullptr;
  decltype(&XGetWMNormalHints) GetWMNormalHints = nullptr;
  int (*FakeKeyEvent)(Display*, unsigned int, Bool, unsigned long) = nullptr;

  template <typename F>
  bool Load(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    if (f == nullptr) error = std::string("no ") + name;
    return f != nullptr;
  }

  XLibrary() {
    x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) {
      error = "libX11.so.6 cannot be loaded";
      return;
    }
    // Only typing needs the XTEST client library.
    xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xtst != nullptr) {
      FakeKeyEvent = reinterpret_cast<decltype(FakeKeyEvent)>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    Load(x11, "XOpenDisplay", OpenView) && Load(x11, "XCloseDisplay", CloseDisplay) &&
        Load(x11, "XDefaultRootWindow", RootWindowOf) && Load(x11, "XQueryTree", QueryTree) &&
        Load(x11, "XFetchName", FetchName) && Load(x11, "XFree", Free) &&
        Load(x11, "XGetWindowAttributes", GetWindowAttributes) &&
        Load(x11, "XGetImage", GetImage) && Load(x11, "XSync", Sync) &&
        Load(x11, "XKeysymToKeycode", KeysymToKeycode) && Load(x11, "XInternAtom", InternAtom) &&
        Load(x11, "XSendEvent", SendEvent) && Load(x11, "XSetInputFocus", SetInputFocus) &&
        Load(x11, "XSetErrorHandler", SetErrorHandler) &&
        Load(x11, "XMoveResizeWindow", MoveResizeWindow) &&
        Load(x11, "XAllocSizeHints", AllocSizeHints) &&
        Load(x11, "XGetWMNormalHints", GetWMNormalHints);
  }
  bool Ok() const { return error.empty(); }
};

XLibrary& X() {
  static XLibrary library;
  return library;
}

// A request on a window that went away must not end the test program (Xlib's default).
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// An Xvfb server of its own, on the display number it picks itself (-displayfd).
class VirtualScreen {
 public:
  VirtualScreen(int width, int height, int depth = 24) {
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                  "tcp", "-noreset"},
                 Environment({}), "/dev/null", "/dev/null", fds[1]);
    close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (pid_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 1000) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    name_ = ":" + number.substr(0, number.find('\n'));
    display_ = X().OpenView(name_.c_str());
  }
  ~VirtualScreen() {
    if (display_ != nullptr) X().CloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ok() const { return display_ != nullptr; }
  const std::string& Name() const { return name_; }
  // Ends the server at once, as a crash would. This test's own connection is closed first:
  // any use of it afterwards would end the test program (Xlib's way with a lost server).
  void Kill() {
    if (display_ != nullptr) X().CloseDisplay(display_);
    display_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  Display* display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// An RGB picture, 3 bytes per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// What a headless run of `keys` leaves on the canvas.
Picture HeadlessCanvas(const std::string& keys) {
  qv::test::ScratchDir dir;
  const pid_t pid = Spawn(
      {QV_BINARY, "--display=headless", "--keys=" + keys, "--screenshot=" + dir.File("c.png")},
      Environment({}), "/dev/null", dir.File("err"));
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  qv::test::PngPicture png = qv::test::ReadPng(dir.File("c.png"));
  Picture picture;
  if (!png.ok) return picture;
  picture.width = static_cast<int>(png.width);
  picture.height = static_cast<int>(png.height);
  picture.rgb = png.rgb;
  return picture;
}

// What a headless run of `keys` leaves: the text dump and the screenshot file's bytes.
struct HeadlessEnd {
  std::string dump;
  std::string png;
};
HeadlessEnd HeadlessOutputs(const std::string& keys) {
  qv::test::ScratchDir dir;
  const pid_t pid = Spawn({QV_BINARY, "--display=headless", "--keys=" + keys, "--dump-text",
                           "--screenshot=" + dir.File("c.png")},
                          Environment({}), dir.File("out"), dir.File("err"));
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return {ReadFile(dir.File("out")), ReadFile(dir.File("c.png"))};
}

// The names in a directory.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// The lines of a text.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the colour of one channel sits in a pixel value.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long bits = mask >> shift;
  const unsigned long value = (pixel >> shift) & bits;
  return static_cast<std::uint8_t>(bits == 255 ? value : value * 255 / bits);
}

// The program running in a window on a virtual screen.
class WindowRun {
 public:
  // `environment` adds to or overrides the run's variables (NAME=VALUE, or NAME to remove).
  WindowRun(const VirtualScreen& screen, const std::vector<std::string>& options,
            const std::vector<std::string>& environment = {})
      : screen_(screen) {
    std::vector<std::string> args = {QV_BINARY, "--display=window"};
    args.insert(args.end(), options.begin(), options.end());
    // The dummy sound driver: the bell must not need a sound server.
    std::vector<std::string> env = {"DISPLAY=" + screen.Name(), "SDL_VIDEODRIVER=x11",
                                    "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY"};
    for (const std::string& change : environment) {
      const std::string name = change.substr(0, change.find('='));
      std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
      env.push_back(change);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build: the leak check at exit reports memory of the libraries SDL loads
    // and unloads again (Xlib, D-Bus, the GL driver), which cannot be told apart from ours
    // once they are gone. Memory errors are still caught; leaks in the console are checked
    // by the tests that run without a window.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    env.push_back(std::string("LSAN_OPTIONS=") +
                  (lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : "") +
                  "detect_leaks=0");
#endif
    pid_ = Spawn(args, Environment(env), dir_.File("out"), dir_.File("err"));
  }
  ~WindowRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const {
    return pid_ > 0;
  }

  // Waits until the window is on the screen; then gives it the keyboard.
  bool FindWindow() {
    Display* d = screen_.display();
    const bool found = WaitUntil([&] {
      window_ = 0;
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (X().QueryTree(d, X().RootWindowOf(d), &root, &parent, &children, &count) == 0) {
        return false;
      }
      for (unsigned int i = 0; i < count && window_ == 0; ++i) {
        char* name = nullptr;
        if (X().FetchName(d, children[i], &name) != 0 && name != nullptr) {
          if (std::strcmp(name, "Quadrivox") == 0) window_ = children[i];
          X().Free(name);
        }
      }
      if (children != nullptr) X().Free(children);
      if (window_ == 0) return false;
      XWindowAttributes a;
      if (X().GetWindowAttributes(d, window_, &a) == 0 || a.map_state != IsViewable) return false;
      width_ = a.width;
      height_ = a.height;
      return true;
    });
    if (!found) return false;
    // No window manager: the keyboard goes where it is given.
    X().SetInputFocus(d, window_, RevertToPointerRoot, CurrentTime);
    X().Sync(d, False);
    return true;
  }
  int Width() const {
    return width_;
  }
  Window Id() const {
    return window_;
  }
  // The window's title now.
  std::string Title() const {
    char* name = nullptr;
    std::string title;
    if (X().FetchName(screen_.display(), window_, &name) != 0 && name != nullptr) {
      title = name;
      X().Free(name);
    }
    return title;
  }
  int Height() const {
    return height_;
  }

  // The window's pixels now.
  Picture Capture() const {
    Picture picture;
    XWindowAttributes a;
    if (X().GetWindowAttributes(screen_.display(), window_, &a) == 0) return picture;
    const int width = a.width;
    const int height = a.height;
    XImage* image = X().GetImage(screen_.display(), window_, 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = picture.rgb.data();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        *out++ = Channel(pixel, image->red_mask);
        *out++ = Channel(pixel, image->green_mask);
        *out++ = Channel(pixel, image->blue_mask);
      }
    }
    XDestroyImage(image);
    return picture;
  }

  // Empty when the window, `width` x `height` (0: just the scaled canvas), shows `canvas` at
  // `scale`, centred, with black around it; else the first difference.
  std::string Difference(const Picture& canvas, int scale, int width = 0, int height = 0) const {
    if (canvas.width != 640 || canvas.height != 480) return "the headless canvas is missing";
    if (width == 0) width = 640 * scale;
    if (height == 0) height = 480 * scale;
    const int left = (width - 640 * scale) / 2;
    const int top = (height - 480 * scale) / 2;
    const Picture shown = Capture();
    if (shown.width != width || shown.height != height) {
      return "the window is " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
    }
    static const std::uint8_t kBlack[3] = {0, 0, 0};
    int differing = 0;
    std::string first;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const std::uint8_t* s = &shown.rgb[3 * (static_cast<std::size_t>(y) * shown.width + x)];
        const int cx = x - left;
        const int cy = y - top;
        const bool inside = cx >= 0 && cy >= 0 && cx < 640 * scale && cy < 480 * scale;
        const std::uint8_t* c =
            inside ? &canvas.rgb[3 * (static_cast<std::size_t>(cy / scale) * 640 + cx / scale)]
                   : kBlack;
        if (s[0] == c[0] && s[1] == c[1] && s[2] == c[2]) continue;
        if (differing++ == 0) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "window pixel (%d, %d) is %02x%02x%02x, should be %02x%02x%02x (%s)", x, y,
                        s[0], s[1], s[2], c[0], c[1], c[2],
                        inside ? "the canvas" : "the black border");
          first = text;
        }
      }
    }
    return differing == 0 ? "" : first + " (" + std::to_string(differing) + " pixels differ)";
  }

  // Waits until the window shows what a headless run of `keys` leaves; the last difference.
  std::string WaitToShow(const std::string& keys, int scale) const {
    const Picture canvas = HeadlessCanvas(keys);
    std::string difference;
    WaitUntil([&] { return (difference = Difference(canvas, scale)).empty(); });
    return difference;
  }

  void Key(KeySym symbol, bool press) const {
    Display* d = screen_.display();
    X().FakeKeyEvent(d, X().KeysymToKeycode(d, symbol), press ? True : False, 0);
    X().Sync(d, False);
    // Key events a few milliseconds apart, as a person types: the same key released and
    // pressed again at one instant would read as auto-repeat.
    std::this_thread::sleep_for(4ms);
  }
  void Tap(KeySym symbol) const {
    Key(symbol, true);
    Key(symbol, false);
  }
  void Chord(KeySym modifier, const std::vector<KeySym>& keys) const {
    Key(modifier, true);
    for (KeySym k : keys) Tap(k);
    Key(modifier, false);
  }

  // A new size, at the screen's top left corner so that all of it can be read back.
  void Resize(int width, int height) const {
    X().MoveResizeWindow(screen_.display(), window_, 0, 0, static_cast<unsigned>(width),
                         static_cast<unsigned>(height));
    X().Sync(screen_.display(), False);
  }

  // Asks the window to close, as a window manager does for the close button.
  void Close() const {
    Display* d = screen_.display();
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = X().InternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(X().InternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    X().SendEvent(d, window_, False, NoEventMask, &event);
    X().Sync(d, False);
  }

  // True once the program has ended; its exit status in ExitStatus().
  bool Exited() {
    if (exited_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exited_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  bool WaitForExit(std::chrono::milliseconds limit = 20s) {
    return WaitUntil([this] { return Exited(); }, limit);
  }
  int ExitStatus() const {
    return exitStatus_;
  }
  pid_t Pid() const {
    return pid_;
  }
  std::string Out() const {
    return ReadFile(dir_.File("out"));
  }
  std::string Err() const {
    return ReadFile(dir_.File("err"));
  }

 private:
  const VirtualScreen& screen_;
  qv::test::ScratchDir dir_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = -1;
  Window window_ = 0;
  int width_ = 0;
  int height_ = 0;
};

class WindowOnXvfb : public testing::Test {
 protected:
  void SetUp() override {
    // CI installs xvfb; only a machine without it skips, and says why.
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the window is not tested";
    if (!X().Ok()) GTEST_SKIP() << "the X client libraries are missing: " << X().error;
    X().SetErrorHandler(IgnoreXErrors);
  }
};

TEST_F(WindowOnXvfb, ShowsTheCanvasScaledByAWholeNumberThatFitsTheScreen) {
  const struct {
    int screenWidth;
    int screenHeight;
    const char* option;
    int scale;
  } cases[] = {
      {1600, 1200, nullptr, 2},                            // 3 x 640 is wider than the screen
      {2000, 1500, nullptr, 3}, {2600, 2000, nullptr, 3},  // never more than 3 unless asked
      {1000, 800, nullptr, 1},  {1600, 1200, "--scale=1", 1},
  };
  const Picture title = HeadlessCanvas("");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight) + " " +
                 (c.option != nullptr ? c.option : "(default scale)"));
    VirtualScreen screen(c.screenWidth, c.screenHeight);
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    WindowRun run(screen, c.option != nullptr ? std::vector<std::string>{c.option}
                                              : std::vector<std::string>{});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow()) << run.Err();
    EXPECT_EQ(run.Width(), 640 * c.scale);
    EXPECT_EQ(run.Height(), 480 * c.scale);
    std::string difference;
    WaitUntil([&] { return (difference = run.Difference(title, c.scale)).empty(); });
    EXPECT_EQ(difference, "");
  }
}

TEST_F(WindowOnXvfb, ResizedWindowKeepsAWholeScaleAndTheAspectCentred) {
  VirtualScreen screen(2000, 1500);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  WindowRun run(screen, {"--scale=1", "--keys=\n"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  const Picture menu = HeadlessCanvas("\n");
  ASSERT_EQ(run.WaitToShow("\n", 1), "");
  const struct {
    int width;
    int height;
    int scale;
  } cases[] = {
      {1000, 900, 1},   // not yet twice as large: scale 1, black all around
      {1400, 1000, 2},  // twice fits; borders left and right, and a little above and below
      {1920, 1440, 3}, {1300, 1500, 2},  // taller than the aspect
      {640, 480, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    run.Resize(c.width, c.height);
    std::string difference;
    WaitUntil(
        [&] { return (difference = run.Difference(menu, c.scale, c.width, c.height)).empty(); });
    EXPECT_EQ(difference, "");
  }
}

TEST_F(WindowOnXvfb, KeyPressesReachTheEditorAsOnAPcKeyboard) {
  if (X().FakeKeyEvent == nullptr) {
    GTEST_SKIP() << "libXtst.so.6 (XTestFakeKeyEvent) is missing: no keys can be typed";
  }
  VirtualScreen screen(800, 600);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  WindowRun run(screen, {"--scale=1"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  ASSERT_EQ(run.WaitToShow("", 1), "");

  // Each step's keys, pressed on the keyboard, and the same keys in a script.
  const struct {
    const char* what;
    std::function<void()> press;
    const char* script;
  } steps[] = {
      {"Enter", [&] { run.Tap(XK_Return); }, "\n"},
      {"4 Enter",
       [&] {
         run.Tap(XK_4);
         run.Tap(XK_Return);
       },
       "4\n"},
      {"2 Enter",
       [&] {
         run.Tap(XK_2);
         run.Tap(XK_Return);
       },
       "2\n"},
      {"12",
       [&] {
         run.Tap(XK_1);
         run.Tap(XK_2);
       },
       "12"},
      // Insert mode shows the lower half of the cell as the cursor.
      {"Left Left Ins 9",
       [&] {
         run.Tap(XK_Left);
         run.Tap(XK_Left);
         run.Tap(XK_Insert);
         run.Tap(XK_9);
       },
       "{Left}{Left}{Ins}9"},
      // Ctrl+A is the control code 1 (shown as its glyph), and no letter a.
      {"Ctrl+A", [&] { run.Chord(XK_Control_L, {XK_a}); }, "{Ctrl+A}"},
      // X turns Ctrl+1 and Ctrl+9 into the digits' text; on a PC they type nothing.
      {"Ctrl+1 Ctrl+9",
       [&] {
         run.Chord(XK_Control_L, {XK_1, XK_9});
       },
       ""},
      // Alt with the number pad: the code arrives when Alt is let go, and the digits type
      // nothing themselves.
      {"Alt+248",
       [&] {
         run.Chord(XK_Alt_L, {XK_KP_2, XK_KP_4, XK_KP_8});
       },
       "{Code 248}"},
      {"Shift+b", [&] { run.Chord(XK_Shift_L, {XK_b}); }, "B"},
      {"Ctrl+T", [&] { run.Chord(XK_Control_L, {XK_t}); }, "{Ctrl+T}"},
      // Refused and silent keys change nothing on the screen.
      {"Up F5 Alt+X",
       [&] {
         run.Tap(XK_Up);
         run.Tap(XK_F5);
         run.Chord(XK_Alt_L, {XK_x});
       },
       ""},
      {"End Backspace",
       [&] {
         run.Tap(XK_End);
         run.Tap(XK_BackSpace);
       },
       "{End}{Backspace}"},
      {"Ctrl+Pause", [&] { run.Chord(XK_Control_L, {XK_Pause}); }, "{Break}"},
  };
  std::string script;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.press();
    script += step.script;
    ASSERT_EQ(run.WaitToShow(script, 1), "") << "after the keys " << testing::PrintToString(script);
  }
  // The exit pause: keys during its short wait do not count, so keep pressing.
  ASSERT_TRUE(WaitUntil([&] {
    run.Tap(XK_space);
    return run.Exited();
  })) << run.Err();
  EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "*Break*\n");
}

TEST_F(WindowOnXvfb, ClosingTheWindowEndsTheProgramAtOnceWithStatusZero) {
  const struct {
    const char* what;
    const char* keys;  // typed by a script first; then the program waits for a person
  } cases[] = {
      {"at the title screen", ""},
      {"in the middle of an entry", "\n4\n2\n12{Left}"},
      {"in the exit pause", "\n{Break}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    WindowRun run(screen, {"--scale=1", std::string("--keys=") + c.keys});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow()) << run.Err();
    ASSERT_EQ(run.WaitToShow(c.keys, 1), "");
    EXPECT_FALSE(run.Exited());
    run.Close();
    ASSERT_TRUE(run.WaitForExit()) << "the program did not end when its window was closed";
    EXPECT_EQ(run.ExitStatus(), 0) << run.Err();
    EXPECT_EQ(run.Out(), "");
  }
}

TEST_F(WindowOnXvfb, NeverShrinksBelowTheCanvasAtScaleOne) {
  VirtualScreen screen(2000, 1500);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  WindowRun run(screen, {"--scale=2"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  // The window manager is told the smallest size, and keeps the window from going below it.
  XSizeHints* hints = X().AllocSizeHints();
  ASSERT_NE(hints, nullptr);
  long supplied = 0;
  ASSERT_NE(X().GetWMNormalHints(screen.display(), run.Id(), hints, &supplied), 0);
  EXPECT_TRUE((hints->flags & PMinSize) != 0);
  EXPECT_EQ(hints->min_width, 640);
  EXPECT_EQ(hints->min_height, 480);
  X().Free(hints);
}

TEST_F(WindowOnXvfb, AScaleThatDoesNotFitTheDesktopIsLoweredAndSaidSo) {
  const struct {
    int screenWidth, screenHeight;
    const char* option;
    int scale;
  } cases[] = {
      {1000, 800, "--scale=2", 1},
      {1600, 1200, "--scale=3", 2},
      {2600, 2000, "--scale=5", 4},
      {1600, 1200, "--scale=2", 2},  // fits: nothing said
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight) + " " +
                 c.option);
    VirtualScreen screen(c.screenWidth, c.screenHeight);
    ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
    WindowRun run(screen, {c.option});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow()) << run.Err();
    EXPECT_EQ(run.Width(), 640 * c.scale);
    EXPECT_EQ(run.Height(), 480 * c.scale);
    const std::string err = run.Err();
    if (std::string("--scale=" + std::to_string(c.scale)) == c.option) {
      EXPECT_EQ(err, "");
    } else {
      ASSERT_EQ(LinesOf(err).size(), 1u) << err;
      EXPECT_EQ(err.rfind(std::string("quadrivox: ") + c.option + " does not fit the desktop", 0),
                0u)
          << err;
      EXPECT_NE(err.find("--scale=" + std::to_string(c.scale) + "\n"), std::string::npos) << err;
    }
  }
}

// Ctrl+F5 and Ctrl+F6 are the window's own: a screenshot into the pictures directory and the
// screen's text onto the clipboard. The program never sees them: a key it refuses would ring the
// bell, which with no sound device says so once on standard error.
TEST_F(WindowOnXvfb, ScreenshotAndCopyKeysKeepWhatIsOnTheScreenWithoutABell) {
  if (X().FakeKeyEvent == nullptr) {
    GTEST_SKIP() << "libXtst.so.6 (XTestFakeKeyEvent) is missing: no keys can be typed";
  }
  const bool canPaste = OnPath("xclip");
  VirtualScreen screen(800, 600);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  qv::test::ScratchDir pictures;
  const std::string keys = "\n4\n2\n12";  // in the middle of an entry, where Up is refused
  WindowRun run(screen, {"--scale=1", "--keys=" + keys},
                {"XDG_PICTURES_DIR=" + pictures.path(), "SDL_AUDIODRIVER=none-such"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  ASSERT_EQ(run.WaitToShow(keys, 1), "");
  const HeadlessEnd expected = HeadlessOutputs(keys);
  ASSERT_FALSE(expected.png.empty());

  // Two screenshots of one moment: the second never replaces the first. A shot is written to a
  // hidden temporary name first, so the folder is read once it holds only finished shots.
  const auto shotsWritten = [&](std::size_t shots) {
    const std::vector<std::string> entries = Entries(pictures.path());
    return entries.size() == shots &&
           std::none_of(entries.begin(), entries.end(),
                        [](const std::string& e) { return e.starts_with("."); });
  };
  for (int shot = 1; shot <= 2; ++shot) {
    run.Chord(XK_Control_L, {XK_F5});
    ASSERT_TRUE(WaitUntil([&] { return shotsWritten(std::size_t(shot)); })) << run.Err();
  }
  std::vector<std::string> names = Entries(pictures.path());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.rfind("quadrivox-", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    EXPECT_TRUE(ReadFile(pictures.File(name)) == expected.png) << "not the --screenshot file";
  }
  // The title says where the last one went.
  const std::string title = run.Title();
  const std::size_t at = title.find(pictures.path() + "/");
  ASSERT_NE(at, std::string::npos) << title;
  EXPECT_NE(std::find(names.begin(), names.end(), title.substr(at + pictures.path().size() + 1)),
            names.end())
      << title;

  run.Chord(XK_Control_L, {XK_F6});
  if (canPaste) {
    // The dump's rows as a person pastes them: the frame's blocks as blanks, no trailing
    // blanks, the shared margin gone, runs of empty rows as one empty line, none at the ends.
    std::vector<std::string> rows;
    std::size_t margin = std::string::npos;
    std::istringstream dump(
        std::regex_replace(expected.dump, std::regex("\xE2\x96[\x80-\x9F]"), " "));
    for (std::string row; std::getline(dump, row);) {
      row.erase(row.find_last_not_of(' ') + 1);
      if (!row.empty()) margin = std::min(margin, row.find_first_not_of(' '));
      rows.push_back(row);
    }
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].empty()) continue;
      if (!text.empty() && rows[i - 1].empty()) text += '\n';
      text += rows[i].substr(margin) + '\n';
    }
    ASSERT_NE(text.find("How many inches do you want to convert into centimeters? 12\n"),
              std::string::npos)
        << text;
    qv::test::ScratchDir paste;
    std::string pasted;
    WaitUntil([&] {
      const pid_t pid =
          Spawn({"xclip", "-selection", "clipboard", "-o"},
                Environment({"DISPLAY=" + screen.Name()}), paste.File("out"), paste.File("err"));
      int status = 0;
      if (pid > 0) waitpid(pid, &status, 0);
      pasted = ReadFile(paste.File("out"));
      return pasted == text;
    });
    EXPECT_EQ(pasted, text);
  }
  // Neither key rang the bell; a key the program refuses does.
  EXPECT_EQ(run.Err(), "");
  run.Tap(XK_Up);
  EXPECT_TRUE(WaitUntil([&] { return run.Err().find("no sound device") != std::string::npos; }))
      << run.Err();
  if (!canPaste) GTEST_SKIP() << "xclip is not installed: the clipboard was not read back";
}

// The bell with no sound device: one line, once, however often it rings, and none of the sound
// library's own messages.
TEST_F(WindowOnXvfb, ABellWithoutSoundSaysSoInOneLineOnce) {
  VirtualScreen screen(800, 600);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  // Up is refused at the menu's prompt: three bells. ALSA is the driver that finds no card
  // (where a card is there the bell sounds, and nothing is said).
  WindowRun run(screen, {"--scale=1", "--keys=\n{Up}{Up}{Up}"}, {"SDL_AUDIODRIVER=alsa"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  ASSERT_EQ(run.WaitToShow("\n", 1), "");
  run.Close();
  ASSERT_TRUE(run.WaitForExit());
  const std::string err = run.Err();
  ASSERT_LE(LinesOf(err).size(), 1u) << err;
  if (!err.empty()) {
    EXPECT_EQ(err.rfind("quadrivox: no sound device", 0), 0u) << err;
  }
}

// The times a process went to sleep of its own accord, all its threads together.
long VoluntarySwitches(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const std::string& task : Entries(tasks)) {
    std::ifstream status(tasks + "/" + task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
  }
  return total;
}

// Waiting for a key, the window sleeps until something happens: no timer wakes it, so it
// neither uses the processor nor keeps it from its power-saving states.
TEST_F(WindowOnXvfb, WaitingForAKeyItNeverWakesUp) {
  VirtualScreen screen(800, 600);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  WindowRun run(screen, {"--scale=1"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  ASSERT_EQ(run.WaitToShow("", 1), "");
  std::this_thread::sleep_for(500ms);  // the keyboard's focus events handled, even when loaded
  const long before = VoluntarySwitches(run.Pid());
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(VoluntarySwitches(run.Pid()), before) << "woke up while waiting for a key";
  EXPECT_FALSE(run.Exited()) << run.Err();
}

// A screen the window cannot be shown on is a refusal before anything runs, with SDL's reason.
TEST_F(WindowOnXvfb, AnEightBitScreenIsRefusedWithStatusTwo) {
  VirtualScreen screen(640, 480, 8);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  WindowRun run(screen, {"--keys=\n", "--dump-text"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitStatus(), 2) << run.Err();
  EXPECT_EQ(run.Out(), "");
  const std::string err = run.Err();
  ASSERT_EQ(LinesOf(err).size(), 1u) << err;
  EXPECT_EQ(err.rfind("quadrivox: no window can be opened on this display: ", 0), 0u) << err;
}

// The X server ending under the window ends the run as closing the window does, the dump and
// the screenshot written, with one line that says what happened.
TEST_F(WindowOnXvfb, ADisplayThatGoesAwayEndsTheRunWithWhatItLeaves) {
  VirtualScreen screen(800, 600);
  ASSERT_TRUE(screen.Ok()) << "Xvfb did not start";
  qv::test::ScratchDir dir;
  const std::string keys = "\n4\n2\n10\n";
  WindowRun run(
      screen, {"--scale=1", "--keys=" + keys, "--dump-text", "--screenshot=" + dir.File("s.png")});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.FindWindow()) << run.Err();
  ASSERT_EQ(run.WaitToShow(keys, 1), "");
  const HeadlessEnd expected = HeadlessOutputs(keys);
  screen.Kill();
  ASSERT_TRUE(run.WaitForExit()) << "the program did not end when its display went away";
  EXPECT_EQ(run.ExitStatus(), 2) << run.Err();
  const std::string err = run.Err();
  ASSERT_EQ(LinesOf(err).size(), 1u) << err;
  EXPECT_EQ(err.rfind("quadrivox: the window's display " + screen.Name() + " went away", 0), 0u)
      << err;
  EXPECT_EQ(run.Out(), expected.dump);
  EXPECT_TRUE(ReadFile(dir.File("s.png")) == expected.png) << "the screenshot is not the canvas";
}

}  // namespace
