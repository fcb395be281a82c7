#include "platform/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

std::string Reason(const std::string& path, int errorNumber) {
  return "cannot write the screenshot " + path + ": " + std::strerror(errorNumber);
}

// A new file next to `path` that nobody else uses: -1 with errno when none can be made.
int CreateTemporaryNextTo(const std::string& path, std::string& tempPath) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Paths that name a directory cannot take the file, however the rename would report it.
bool NamesDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() &&
         (path.back() == '/' || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)));
}

// Whether `path` could name the screenshot file at all; the reason in `error` when not.
bool CanNameFile(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given for the screenshot";
    return false;
  }
  if (NamesDirectory(path)) {
    error = Reason(path, EISDIR);
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Screen& screen, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kCanvasWidth;
  image.height = kCanvasHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(kPalette.size());

  std::uint8_t colourMap[3 * 16];
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colourMap[3 * i] = kPalette[i].r;
    colourMap[3 * i + 1] = kPalette[i].g;
    colourMap[3 * i + 2] = kPalette[i].b;
  }

  // The canvas holds palette indices row by row: exactly the colour-mapped image libpng takes.
  // A buffer of the bound libpng gives for any compression lets it encode once.
  std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = bytes.size();
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, screen.Pixels(), kCanvasWidth,
                                 colourMap)) {
    error = std::string("cannot encode the screenshot: ") + image.message;
    png_image_free(&image);
    return {};
  }
  bytes.resize(size);
  png_image_free(&image);
  return bytes;
}

bool WritePng(const Screen& screen, const std::string& path, std::string& error) {
  if (!CanNameFile(path, error)) return false;
  std::vector<std::uint8_t> bytes = EncodePng(screen, error);
  if (bytes.empty()) return false;

  std::string tempPath;
  int fd = CreateTemporaryNextTo(path, tempPath);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  // On disk before the rename, so that a crash leaves the old file or the new one, whole.
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && rename(tempPath.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    unlink(tempPath.c_str());
    error = Reason(path, savedErrno);
  }
  return ok;
}

bool CanWriteFileAt(const std::string& path, std::string& error) {
  if (!CanNameFile(path, error)) return false;
  std::string tempPath;
  int fd = CreateTemporaryNextTo(path, tempPath);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  close(fd);
  unlink(tempPath.c_str());
  return true;
}

}  // namespace qv
