# The unit tests cross-built for Windows and run under wine. Included from tests/ when the
# MinGW toolchain is in use.

# GoogleTest from its sources (Debian's googletest package): there is no MinGW build of it.
set(QV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the Windows build")
if(NOT EXISTS ${QV_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "the Windows build's tests need GoogleTest's sources in ${QV_GOOGLETEST_SOURCE} "
                      "(Debian: apt-get install googletest), or -DBUILD_TESTING=OFF")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${QV_GOOGLETEST_SOURCE} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)

# Left out on Windows, each for its reason; what they check of Windows is checked by
# tools/ci-windows instead (the tour against the Linux build, the console in tmux, the window
# under Xvfb).
function(qv_windows_filter_tests var)
  set(kept)
  foreach(file IN LISTS ${var})
    get_filename_component(name ${file} NAME)
    # The terminal and line views (ncurses, a POSIX terminal) and the SDL window are not built
    # here.
    if(name MATCHES "^views_(terminal|lines)_" OR name MATCHES "^views_window_(loading|xvfb)_")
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
