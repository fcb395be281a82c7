# The unit tests cross-built for Windows and run under wine. Included from tests/ when the
# MinGW toolchain is in use.

# GoogleTest from its sources: there is no MinGW build of it.
include(${PROJECT_SOURCE_DIR}/cmake/googletest-sources.cmake)
qv_googletest_from_sources("the Windows build")

# Left out on Windows, each for its reason; what they check of Windows is checked by
# tools/ci-windows instead (the tour against the Linux build, the console in tmux, the window
# under Xvfb).
function(qv_windows_filter_tests var)
  set(kept)
  foreach(file IN LISTS ${var})
    get_filename_component(name ${file} NAME)
    # The terminal view (ncurses), the line view in a POSIX terminal and the SDL window are not
    # built here; the line view's decoding of bytes is.
    if(name MATCHES "^views_terminal_" OR name MATCHES "^views_lines_pty_" OR
       name MATCHES "^views_window_(loading|xvfb)_")
      continue()
    endif()
    # They run the program through POSIX processes, pipes and file kinds (posix_spawn, poll,
    # FIFOs, sockets, /dev).
    if(name MATCHES "^program_(headless|command_line|png_writer|key_script|one_file)_" OR
       name STREQUAL "calculators_tour_test.cpp")
      continue()
    endif()
    list(APPEND kept ${file})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The tests run under wine, which makes its prefix (WINEPREFIX) on first use: once, before the
# test programs are listed in parallel.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_custom_target(qv_wine_prefix
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit
    COMMENT "Making the wine prefix")
endif()
