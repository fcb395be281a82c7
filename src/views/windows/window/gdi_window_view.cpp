// The window on Windows: the canvas as an 8-bit device-independent bitmap with the 16-colour
// palette, stretched at a whole scale with StretchDIBits (window/window_layout.h places it), the
// keys through the PC keyboard, waiting in MsgWaitForMultipleObjectsEx. Alt+Enter switches full
// screen, Ctrl+F5 saves a screenshot into the Pictures folder, Ctrl+F6 copies the text; closing
// the window ends the run.

// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/windows/win32.h"
#include "console/run_error.h"
#include "console/screen/reading.h"
#include "views/pc_keyboard.h"
#include "views/view_skeleton.h"
#include "views/views.h"
#include "views/window/window_layout.h"
#include "views/windows/windows_keys.h"

namespace qv {

namespace {

constexpr wchar_t kClassName[] = L"QuadrivoxWindow";
constexpr wchar_t kTitle[] = L"Quadrivox";
constexpr std::chrono::milliseconds kRedrawInterval{16};
constexpr std::chrono::seconds kTitleNoticeTime{4};
// The frame Place measures with this style must be the frame the window really has, or the client
// area would not match the scaled canvas.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// BITMAPINFO has room for one colour only. This lays all 16 straight after the header, where GDI
// looks for them, so Paint can pass it as a BITMAPINFO.
struct PaletteBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
};

PaletteBitmapInfo CanvasBitmapInfo() {
  PaletteBitmapInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = kCanvasWidth;
  info.header.biHeight = -kCanvasHeight;  // top row first, as the canvas holds them
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  // Pixels are indices into these 16 colours; 0 here would mean a table of 256, read past the end
  // of `colours`.
  info.header.biClrUsed = 16;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    info.colours[i] = {kPalette[i].b, kPalette[i].g, kPalette[i].r, 0};
  }
  return info;
}

// The shift keys as the console would report them, from the keyboard's state as of the
// message being handled.
unsigned long ControlKeyState() {
  // The top bit tells a key held down, the lowest a key toggled, which is why Num Lock below is
  // tested by the lowest.
  const auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  unsigned long state = 0;
  if (down(VK_LCONTROL)) state |= LEFT_CTRL_PRESSED;
  if (down(VK_RCONTROL)) state |= RIGHT_CTRL_PRESSED;
  if (down(VK_LMENU)) state |= LEFT_ALT_PRESSED;
  if (down(VK_RMENU)) state |= RIGHT_ALT_PRESSED;
  // Some keyboards (and wine) report only the shared codes.
  if (!(state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) && down(VK_CONTROL)) {
    state |= LEFT_CTRL_PRESSED;
  }
  if (!(state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && down(VK_MENU)) {
    state |= LEFT_ALT_PRESSED;
  }
  if (down(VK_SHIFT)) state |= SHIFT_PRESSED;
  if ((GetKeyState(VK_NUMLOCK) & 1) != 0) state |= NUMLOCK_ON;
  return state;
}

// ReadInput dispatches the queue, WindowProcedure passes each message to Message, and that gathers
// keys, breaks and a close request in the fields; ReadInput hands them on once the queue is empty.
// Windows delivers a window's messages on the thread that created it, so ReadInput and Block must
// run there.
class GdiWindowView final : public ViewSkeleton {
 public:
  GdiWindowView(HWND window, int scale)
      : ViewSkeleton(kRedrawInterval), window_(window), requestedScale_(scale) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // Restore comes first, while the window still exists. Clearing the user data before
  // DestroyWindow sends the messages of the destruction to DefWindowProcW, not to an object half
  // gone.
  ~GdiWindowView() override {
    Restore();
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }

  void Bell() override { MessageBeep(MB_OK); }

  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  using Clock = std::chrono::steady_clock;

  bool Open(const Screen& screen) override;
  void Close() override;
  void ReadInput(KeyBuffer* keys) override;
  void Present(const Frame& frame) override;
  void Block(std::optional<std::chrono::milliseconds> timeout) override;
  void ForgetTypeAhead() override { keyboard_.Reset(); }

  void Place();
  void Paint(HDC dc);
  void Act(const KeyAction& action);
  void ToggleFullScreen();
  void SaveScreenshot();
  void CopyText();
  void Notify(const std::string& notice);
  void ExpireNotice();

  HWND window_;
  int requestedScale_;
  // Borrowed from Open's caller, so it must outlive its use here. Until Open sets it, painting,
  // screenshots and copying do nothing.
  const Screen* screen_ = nullptr;
  PaletteBitmapInfo bitmap_ = CanvasBitmapInfo();
  // Raised by WM_CLOSE. ReadInput acts on it after its dispatch loop, so ProgramEnd is not thrown
  // through the system's call into the window procedure.
  bool closed_ = false;
  bool fullScreen_ = false;
  WINDOWPLACEMENT windowed_ = [] {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    return p;
  }();
  std::optional<Clock::time_point> noticeUntil_;
  PcKeyboard keyboard_;
  // What the messages gave since the last ReadInput: keys and breaks, in order.
  std::vector<Key> typed_;
  bool breaks_ = false;
  wchar_t highSurrogate_ = 0;
};

// The view is null until its constructor stores it, so the messages CreateWindowExW sends get the
// system's default handling.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<GdiWindowView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view != nullptr) return view->Message(message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

void GdiWindowView::Place() {
  RECT work{0, 0, kCanvasWidth, kCanvasHeight};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Grown from an empty rectangle, what remains is the frame alone: {-8, -31, 8, 8}, say, gives 16
  // wide and 39 high.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
  const int frameWide = frame.right - frame.left;
  const int frameHigh = frame.bottom - frame.top;
  const int scale = window::ChooseScale(requestedScale_, work.right - work.left - frameWide,
                                        work.bottom - work.top - frameHigh);
  const int wide = kCanvasWidth * scale + frameWide;
  const int high = kCanvasHeight * scale + frameHigh;
  // Centred in the work area: 1920 wide with a window of 1300 leaves 310 on the left. A window
  // larger than the area starts at its left and top edges, so the title bar stays in reach.
  const int x = static_cast<int>(work.left) +
                std::max(0, static_cast<int>(work.right - work.left - wide) / 2);
  const int y =
      static_cast<int>(work.top) + std::max(0, static_cast<int>(work.bottom - work.top - high) / 2);
  SetWindowPos(window_, nullptr, x, y, wide, high, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The screen is set before UpdateWindow, which paints at once, and the window is placed before it
// shows. A close request from an earlier opening is forgotten.
bool GdiWindowView::Open(const Screen& screen) {
  screen_ = &screen;
  closed_ = false;
  Place();
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  return true;
}

void GdiWindowView::Close() {
  ShowWindow(window_, SW_HIDE);
  // What the window still has queued for it is not for anybody now.
  MSG message;
  while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
  }
}

void GdiWindowView::Paint(HDC dc) {
  if (screen_ == nullptr) return;
  RECT client;
  GetClientRect(window_, &client);
  const window::Rect r = window::CanvasRect(client.right, client.bottom);
  // Black around the canvas; the canvas itself, each pixel a whole square at a whole scale.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Top and bottom take the full width, left and right only the canvas's rows. A canvas of 640 by
  // 400 at (80, 100) in a client area of 800 by 600 leaves rows 0 to 100 and 500 to 600, and
  // columns 0 to 80 and 720 to 800 between them.
  const RECT bands[4] = {{0, 0, client.right, r.y},
                         {0, r.y + r.h, client.right, client.bottom},
                         {0, r.y, r.x, r.y + r.h},
                         {r.x + r.w, r.y, client.right, r.y + r.h}};
  for (const RECT& band : bands) {
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, r.x, r.y, r.w, r.h, 0, 0, kCanvasWidth, kCanvasHeight, screen_->Pixels(),
                reinterpret_cast<const BITMAPINFO*>(&bitmap_), DIB_RGB_COLORS, SRCCOPY);
}

void GdiWindowView::Present(const Frame& frame) {
  // Done before the early return, so a notice also ends while the screen does not change.
  ExpireNotice();
  if (!frame.changed) return;
  if (HDC dc = GetDC(window_)) {
    Paint(dc);
    ReleaseDC(window_, dc);
  }
  // GDI may hold drawing calls back in a batch; this sends them out now.
  GdiFlush();
}

void GdiWindowView::ToggleFullScreen() {
  if (!fullScreen_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Both are fetched before anything changes, so a failure leaves the window whole. The
    // placement must be taken while the window still has its frame, as the way back restores it.
    if (GetWindowPlacement(window_, &windowed_) == 0 ||
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) == 0) {
      return;  // it stays as it is, and so does the next switch
    }
    SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    const RECT& m = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    // Nothing moves here: a changed style reaches the frame only through SetWindowPos with
    // SWP_FRAMECHANGED.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  fullScreen_ = !fullScreen_;
  InvalidateRect(window_, nullptr, FALSE);
}

void GdiWindowView::SaveScreenshot() {
  if (screen_ == nullptr) return;
  std::string dir = ".";
  PWSTR pictures = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &pictures) == S_OK) {
    // A known folder's path may lead to no existing folder; the current directory is then used.
    const DWORD attributes = GetFileAttributesW(pictures);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      dir = win32::Utf8(pictures) + "\\";
    }
  }
  CoTaskMemFree(pictures);
  SYSTEMTIME t;
  GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  Notify(window::SaveScreenshotIn(*screen_, dir, stamp));
}

void GdiWindowView::CopyText() {
  if (screen_ == nullptr) return;
  std::wstring text = win32::Utf16(PlainText(*screen_));
  // The clipboard's text has Windows' line ends.
  std::wstring lines;
  for (wchar_t c : text) {
    // "a\nb" becomes "a\r\nb": 4 units and the closing zero, so 10 bytes are allocated below.
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  bool copied = false;
  if (OpenClipboard(window_) != 0) {
    EmptyClipboard();
    const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      if (void* at = GlobalLock(memory)) {
        std::memcpy(at, lines.c_str(), bytes);
        GlobalUnlock(memory);
        // On success the system owns the memory and it must not be freed here; after a failed lock
        // or hand-over it is still the view's to free.
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      if (!copied) GlobalFree(memory);
    }
    CloseClipboard();
  }
  Notify(copied ? "the screen's text is on the clipboard"
                : "the text could not be copied: the clipboard is in use");
}

// A new notice replaces the one showing and starts the time afresh. Present puts the plain title
// back through ExpireNotice, and Block wakes in time for it.
void GdiWindowView::Notify(const std::string& notice) {
  SetWindowTextW(window_, (std::wstring(kTitle) + L" - " + win32::Utf16(notice)).c_str());
  noticeUntil_ = Clock::now() + kTitleNoticeTime;
}

void GdiWindowView::ExpireNotice() {
  if (!noticeUntil_ || Clock::now() < *noticeUntil_) return;
  noticeUntil_.reset();
  SetWindowTextW(window_, kTitle);
}

void GdiWindowView::Act(const KeyAction& action) {
  switch (action.kind) {
    case KeyAction::Kind::None:
      break;
    case KeyAction::Kind::Push:
      if (action.key) typed_.push_back(*action.key);
      break;
    case KeyAction::Kind::Break:
      breaks_ = true;
      break;
    case KeyAction::Kind::ToggleFullScreen:
      ToggleFullScreen();
      break;
    case KeyAction::Kind::Screenshot:
      SaveScreenshot();
      break;
    case KeyAction::Kind::CopyText:
      CopyText();
      break;
  }
}

LRESULT GdiWindowView::Message(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      closed_ = true;  // the run ends; the window goes with the view
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming.
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_KILLFOCUS:
      // The release of Alt may go to another window, so a half-composed code is dropped now.
      keyboard_.Reset();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const unsigned vk = static_cast<unsigned>(wParam);
      const PcModifiers mods = windows::ModifiersFor(ControlKeyState());
      // Alt+F4 closes the window, as everywhere on Windows.
      if (vk == VK_F4 && mods.alt && !mods.ctrl && !mods.shift) break;
      // Bit 24 marks an extended key, bit 30 a key that was already down, so an auto-repeat.
      const bool enhanced = (lParam & (1 << 24)) != 0;
      const bool repeat = (lParam & (1 << 30)) != 0;
      Act(keyboard_.KeyDown(windows::PcKeyFor(vk, enhanced), mods, repeat));
      return 0;  // not to the system: F10 and Alt would open the window's menu
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_MENU) {
        if (auto k = keyboard_.AltReleased()) typed_.push_back(*k);
      }
      if (message == WM_SYSKEYUP) return 0;
      break;
    case WM_SYSCHAR:
      return 0;  // Alt with a key was its key press; no menu, no beep
    case WM_CHAR: {
      wchar_t unit = static_cast<wchar_t>(wParam);
      char32_t c = unit;
      // UTF-16 sends a character above U+FFFF as two units. The high one waits for the low: D83D
      // then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A low one alone is dropped, and
      // an ordinary character discards a waiting high one.
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
        return 0;
      }
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highSurrogate_ == 0) return 0;
        c = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
      }
      highSurrogate_ = 0;
      if (auto k = keyboard_.Text(c, windows::ModifiersFor(ControlKeyState())))
        typed_.push_back(*k);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void GdiWindowView::ReadInput(KeyBuffer* keys) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // This queues the WM_CHAR of a key press, and the same loop then takes it up, so a press and
    // its text arrive in one call.
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (closed_) throw ProgramEnd{0};
  // With null `keys` the queue is still emptied, so the window goes on painting and answering, but
  // what was typed is dropped. A break also drops the keys gathered with it.
  if (keys != nullptr) {
    if (breaks_) {
      keys->RequestBreak();
    } else {
      for (Key k : typed_) keys->Push(k);
    }
  }
  typed_.clear();
  breaks_ = false;
}

void GdiWindowView::Block(std::optional<std::chrono::milliseconds> timeout) {
  std::chrono::milliseconds wait = timeout.value_or(std::chrono::milliseconds{1000});
  if (noticeUntil_) {
    // Rounded up: 0.4 ms left waits 1 ms, where 0 would return before the notice is due. An
    // overdue notice gives 0, so there is no wait at all.
    wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(
                              std::max(Clock::duration::zero(), *noticeUntil_ - Clock::now())));
  }
  // MWMO_INPUTAVAILABLE makes input already seen but still in the queue end the wait; without it
  // only newer input would.
  MsgWaitForMultipleObjectsEx(0, nullptr,
                              static_cast<DWORD>(std::max<std::int64_t>(0, wait.count())),
                              QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

bool WindowViewBuilt() {
  return true;
}

// On failure the result is null and `whyNot` holds the reason. The DPI call comes first because it
// must precede the creation of any window.
std::unique_ptr<View> MakeWindowView(int scale, DisplayLostHandler, std::string& whyNot) {
  // (A window on Windows does not lose its display under it.)
  // Pixels are pixels: no stretching by the system on a scaled desktop.
  SetProcessDPIAware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = LoadIconW(instance, L"QUADRIVOX");
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    whyNot = "no window can be opened: the window class cannot be registered";
    return nullptr;
  }
  // Without WS_VISIBLE the window starts hidden, and its size here is provisional: Open places it
  // before showing it.
  HWND window = CreateWindowExW(0, kClassName, kTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                kCanvasWidth, kCanvasHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    whyNot = "no window can be opened: " + std::to_string(GetLastError());
    return nullptr;
  }
  // Started from Explorer, the program has a console of its own, which would stand empty behind
  // the window: it goes. (A console shared with a shell stays.)
  DWORD processes[2];
  // The count includes this process: 1 means nothing else is attached to the console, 2 or more
  // that a shell or another program shares it.
  if (GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1) FreeConsole();
  return std::make_unique<GdiWindowView>(window, scale);
}

}  // namespace qv
