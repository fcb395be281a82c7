#pragma once
// Writing a whole buffer to a file descriptor, through short writes and interrupted calls.

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace qv {

// False with errno set when a write fails.
inline bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qv
