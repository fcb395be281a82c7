// The anchor for the window's start-up (bench/window_start.py): the least an X11 program does to
// show a 640 x 480 picture and wait for a key, with Xlib alone. It opens the display, makes and
// names the window, maps it, puts one frame of pixels into it at its first exposure and then
// sleeps in XNextEvent until a key or the window manager's close.
//
//     bench/window_start.py -- build/bench/xlib_window -- build/quadrivox --display=window

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xlib_window: cannot open the display\n");
    return 2;
  }
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "xlib_window");
  Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &close, 1);
  XSelectInput(display, window, ExposureMask | KeyPressMask);
  XMapWindow(display, window);

  // A frame the way a program that draws its own pixels has one: a buffer in the screen's
  // format (24-bit TrueColor on Xvfb), blue with a white band like a title screen.
  const int depth = DefaultDepth(display, screen);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0x0000AAu);
  for (int y = 200; y < 280; ++y) {
    for (int x = 80; x < 560; ++x) pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xFFFFFFu;
  }
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), kWidth, kHeight, 32, 0);
  const GC gc = DefaultGC(display, screen);

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
      XFlush(display);
    } else if (event.type == KeyPress || (event.type == ClientMessage &&
                                          static_cast<Atom>(event.xclient.data.l[0]) == close)) {
      break;
    }
  }
  image->data = nullptr;  // the vector owns the pixels
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
