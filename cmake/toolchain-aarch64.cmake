# Cross build for 64-bit ARM Linux with the Debian cross compiler (g++-aarch64-linux-gnu) and
# the arm64 multiarch libraries (libncurses-dev:arm64, libpng-dev:arm64, libgtest-dev:arm64).
# Tests run under qemu-user with the arm64 multiarch loader and libraries (libc6:arm64,
# libstdc++6:arm64). Not with the cross compiler's own root (qemu -L /usr/aarch64-linux-gnu):
# its loader comes from another glibc build than the multiarch libc it then loads, and the two
# together hang in fork().
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Target libraries come from the multiarch directories and the cross compiler's own root; the
# build's tools (none so far) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QV_QEMU_AARCH64 qemu-aarch64)
  if(QV_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_QEMU_AARCH64})
  endif()
endif()
