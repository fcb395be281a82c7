# The unit tests built for WebAssembly and run under node. Included from tests/ when the
# emscripten toolchain is in use.

# GoogleTest from its sources: there is no wasm build of it. Threads in wasm need a
# cross-origin isolated page.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
include(${PROJECT_SOURCE_DIR}/cmake/googletest-sources.cmake)
qv_googletest_from_sources("the web build")

# emscripten's libc++ lacks the floating-point std::to_chars and from_chars, which the tests
# compare the printed form with.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/tests/web/std_charconv_float.h")

# The test data is read from the source tree through node's file system; the bigger tables
# need more than the default memory.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1")

# Left out under node: the tests that start the program itself, a terminal or tmux, open a
# window or write PNGs (the views' and the program's tests, except the page's own keyboard), and the calculator
# tour, which runs the program. What they check of the page is checked in the browser instead.
function(qv_web_filter_tests var)
  set(kept)
  foreach(file IN LISTS ${var})
    get_filename_component(name ${file} NAME)
    if(name MATCHES "^(views|program)_" AND NOT name MATCHES "^views_browser_")
      continue()
    endif()
    if(name STREQUAL "calculators_tour_test.cpp")
      continue()
    endif()
    list(APPEND kept ${file})
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
