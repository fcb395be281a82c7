# The page: the program built for WebAssembly with emscripten, for a browser. Included by the
# top-level CMakeLists.txt when the emscripten toolchain is in use, before any target is made.

# A browser has no x87: the software arithmetic is the only backend there. The toolchain calls
# the processor x86 unless told otherwise (the web preset says wasm32).
if(QV_EXTENDED_BACKEND STREQUAL "x87")
  message(FATAL_ERROR "a browser has no x87 unit: configure with -DQV_EXTENDED_BACKEND=soft")
endif()
set(QV_HOST_HAS_X87 OFF)

# The software arithmetic uses integers only, and WebAssembly has one rounding mode: clang for
# wasm refuses -frounding-math, and nothing here needs it.
get_target_property(_qv_web_options qv_options INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM _qv_web_options -frounding-math)
set_target_properties(qv_options PROPERTIES INTERFACE_COMPILE_OPTIONS "${_qv_web_options}")

# Run-time errors travel as C++ exceptions, which emscripten leaves off unless asked; every
# object (GoogleTest's too) and every link must agree.
string(APPEND CMAKE_CXX_FLAGS " -fexceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fexceptions")

# memset and memcpy as the memory.fill and memory.copy instructions rather than loops: the
# program clears its screens (megabytes) before its first frame, and every current browser has
# them.
string(APPEND CMAKE_CXX_FLAGS " -mbulk-memory")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -mbulk-memory")

# emscripten 3.1.6's libc++ lacks std::bit_cast; the compiler's builtin stands in for it.
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/web/std_bit_cast.h")

# No benchmarks in a browser.
set(QV_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)
