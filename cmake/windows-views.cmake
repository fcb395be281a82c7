# The native part on Windows, in place of the POSIX one: the common helpers with a zlib PNG
# encoder and Windows' file calls, and the views on the Win32 console and GDI. Included from
# src/ when the MinGW toolchain (cmake/toolchain-windows.cmake) is in use.

# Windows 10's console (virtual-terminal sequences); 64-bit file offsets in the C run-time's
# POSIX calls (lseek, fstat); no min and max macros from windows.h.
target_compile_definitions(qv_options INTERFACE
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 _FILE_OFFSET_BITS=64 NOMINMAX WIN32_LEAN_AND_MEAN)

find_package(ZLIB REQUIRED)
add_library(qv_common STATIC
  common/png_zlib.cpp
  common/png_writer_windows.cpp
  common/png_writer_shared.cpp
  common/system_windows.cpp
  common/windows/win32.cpp)
target_link_libraries(qv_common PUBLIC qv_screen PRIVATE ZLIB::ZLIB shell32)

add_library(qv_views STATIC
  views/headless/headless_view.cpp
  views/window/window_layout.cpp
  views/windows/windows_keys.cpp
  views/windows/console_input.cpp
  views/windows/console/console_view.cpp
  views/windows/window/gdi_window_view.cpp
  # The line view, with the terminal view's decoding of bytes for keys piped in.
  views/lines/lines_view_windows.cpp
  views/lines/lines_view_base.cpp
  views/lines/line_keys.cpp
  views/terminal/terminal_codes.cpp
  # The page's key translation, so that its tests run here too.
  views/browser/browser_view.cpp)
# GDI, the clipboard, the Pictures folder.
target_link_libraries(qv_views PUBLIC qv_view_skeleton qv_common PRIVATE gdi32 user32 shell32 ole32)
# No SDL: the window is GDI's.
target_compile_definitions(qv_views PUBLIC QV_HAVE_SDL=0)

# The program's file identities from Windows' own calls.
set(QV_SAME_FILE_SOURCE program/same_file_windows.cpp)
