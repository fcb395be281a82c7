#include "common/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/png_file.h"
#include "common/printable.h"
#include "common/write_all.h"

namespace qv {

namespace {

std::string Reason(const std::string& path, int errorNumber) {
  return "cannot write the screenshot " + Printable(path) + ": " + std::strerror(errorNumber);
}

// A new file in the directory of `path` that nobody else uses: -1 with errno when none can be
// made. Its name is short, so that it fits wherever the screenshot's own name fits.
int CreateTemporaryNextTo(const std::string& path, std::string& tempPath) {
  static unsigned counter = 0;
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = dir + ".quadrivox-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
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

bool IsDeviceOrFifo(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

// How the screenshot goes to its path: into a new or a regular file, replaced whole; written
// into a character device or a FIFO as it stands (/dev/stdout, a pipe); or not at all, since
// anything else would be destroyed or followed where it was not meant to go.
enum class Target { File, IntoExisting, Refused };

Target TargetAt(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no file name given for the screenshot";
    return Target::Refused;
  }
  if (NamesDirectory(path)) {
    error = Reason(path, EISDIR);
    return Target::Refused;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return Target::File;
  if (IsDeviceOrFifo(st.st_mode)) return Target::IntoExisting;
  const char* what = "not a regular file";
  if (S_ISLNK(st.st_mode)) {
    if (stat(path.c_str(), &st) == 0 && IsDeviceOrFifo(st.st_mode)) return Target::IntoExisting;
    what = "a symbolic link (one is followed only to a character device or a FIFO)";
  } else if (S_ISBLK(st.st_mode)) {
    what = "a block device";
  } else if (S_ISSOCK(st.st_mode)) {
    what = "a socket";
  }
  error = "cannot write the screenshot " + Printable(path) + ": it is " + what;
  return Target::Refused;
}

// Writes `bytes` into the device or FIFO at `path`, as it stands.
bool WriteInto(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
  // No O_CREAT, no O_TRUNC: should the path have changed since it was looked at, nothing is
  // made or cut, and the check below refuses what it has become.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !IsDeviceOrFifo(st.st_mode)) {
    close(fd);
    error =
        "cannot write the screenshot " + Printable(path) + ": it is no longer a device or a FIFO";
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) error = Reason(path, savedErrno);
  return ok;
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

// Renamed over what is there, or, with `replace` false, linked, so that an existing file is
// never touched.
bool WriteThroughTemporary(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           bool replace, std::string& error, bool* exists) {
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
  if (ok && (replace ? rename(tempPath.c_str(), path.c_str())
                     : link(tempPath.c_str(), path.c_str())) != 0) {
    ok = false;
    savedErrno = errno;
    if (exists != nullptr) *exists = savedErrno == EEXIST;
  }
  if (!ok || !replace) unlink(tempPath.c_str());
  if (!ok) error = Reason(path, savedErrno);
  return ok;
}

bool WritePng(const Screen& screen, const std::string& path, std::string& error) {
  const Target target = TargetAt(path, error);
  if (target == Target::Refused) return false;
  std::vector<std::uint8_t> bytes = EncodePng(screen, error);
  if (bytes.empty()) return false;
  if (target == Target::IntoExisting) return WriteInto(path, bytes, error);
  return WriteThroughTemporary(path, bytes, true, error, nullptr);
}

bool CanWriteFileAt(const std::string& path, std::string& error) {
  const Target target = TargetAt(path, error);
  if (target == Target::Refused) return false;
  if (target == Target::IntoExisting) {
    // Not opened: a FIFO's reader would take the open and close for an empty picture.
    if (access(path.c_str(), W_OK) == 0) return true;
    error = Reason(path, errno);
    return false;
  }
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
