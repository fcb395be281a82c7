// Where a window's start goes when SDL2 makes it: each step the program's window takes, timed in
// a fresh process, beside the same steps with Xlib alone. Run under an X server (DISPLAY set):
//
//     build/bench/sdl_start [RUNS]
//
// prints the median of RUNS fresh processes (default 15) for each step, and the shared
// libraries mapped after it. The SDL steps are the window view's own, with its hints: loading
// libSDL2 (and the libraries it is linked with), starting its video (the x11 driver alone),
// making the hidden window and its pixels, showing it, and putting one frame into it.

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Libraries() {
  int count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* n) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, ".so") != nullptr) {
          ++*static_cast<int*>(n);
        }
        return 0;
      },
      &count);
  return count;
}

// One process: each step as "name milliseconds libraries" on standard output.
int Once() {
  Clock::time_point last = Clock::now();
  const auto step = [&last](const char* name) {
    const Clock::time_point now = Clock::now();
    std::printf("%s %.3f %d\n", name, std::chrono::duration<double, std::milli>(now - last).count(),
                Libraries());
    last = Clock::now();  // the counting is not part of the next step
  };
  // Xlib alone: the connection, and a mapped window.
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "sdl_start: %s failed\n", what);
    return 2;
  };
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return fail("XOpenDisplay");
  step("xlib-open-display");
  const Window w =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
  XMapWindow(display, w);
  XSync(display, False);
  step("xlib-map-window");
  XCloseDisplay(display);
  last = Clock::now();

  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (sdl == nullptr) return fail("loading libSDL2-2.0.so.0");
  step("sdl-load-library");
#define QV_FIND(name) auto name = reinterpret_cast<decltype(&SDL_##name)>(dlsym(sdl, "SDL_" #name))
  QV_FIND(GetError);
  QV_FIND(SetHint);
  QV_FIND(SetHintWithPriority);
  QV_FIND(InitSubSystem);
  QV_FIND(CreateWindow);
  QV_FIND(GetWindowSurface);
  QV_FIND(ShowWindow);
  QV_FIND(StartTextInput);
  QV_FIND(FillRect);
  QV_FIND(UpdateWindowSurface);
#undef QV_FIND
  SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SetHintWithPriority("SDL_VIDEODRIVER", "x11", SDL_HINT_OVERRIDE);
  if (InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_start: %s\n", GetError());
    return fail("SDL_InitSubSystem(SDL_INIT_VIDEO)");
  }
  step("sdl-init-video");
  SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = CreateWindow("sdl_start", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  SDL_Surface* surface = window != nullptr ? GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return fail("SDL_CreateWindow");
  step("sdl-create-window");
  ShowWindow(window);
  StartTextInput();
  step("sdl-show-window");
  FillRect(surface, nullptr, 0x0000AA);
  UpdateWindowSurface(window);
  step("sdl-first-frame");
  std::fflush(stdout);
  std::_Exit(0);  // SDL's own shutdown is not part of a start
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return Once();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // Held through the runs: an X server whose last client leaves starts over, and a run that
  // connects meanwhile would wait for that (or find no server).
  Display* keeper = XOpenDisplay(nullptr);
  if (keeper == nullptr) {
    std::fprintf(stderr, "sdl_start: cannot open the display (is DISPLAY an X server?)\n");
    return 2;
  }
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> times;
  std::map<std::string, int> libraries;
  for (int run = 0; run < runs; ++run) {
    const std::string command = std::string("'") + argv[0] + "' --once";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return 2;
    char name[64];
    double ms = 0;
    int libs = 0;
    while (std::fscanf(child, "%63s %lf %d", name, &ms, &libs) == 3) {
      if (times.find(name) == times.end()) order.push_back(name);
      times[name].push_back(ms);
      libraries[name] = libs;
    }
    if (const int status = pclose(child); status != 0) {
      std::fprintf(stderr, "sdl_start: run %d ended with status %d\n", run + 1, status);
      return 2;
    }
  }
  XCloseDisplay(keeper);
  std::printf("%-20s %10s %10s\n", "step", "median ms", "libraries");
  for (const std::string& name : order) {
    std::vector<double>& t = times[name];
    std::sort(t.begin(), t.end());
    std::printf("%-20s %10.2f %10d\n", name.c_str(), t[t.size() / 2], libraries[name]);
  }
  return 0;
}
