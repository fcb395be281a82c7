// File identities on POSIX: device and inode, or a directory and a name for what is not there
// yet.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "program/same_file.h"

namespace qv {
namespace {

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMostLinksFollowed = 40;

std::optional<FileIdentity> OfStat(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, {}};
}

// The directory part of `path` ("." for a bare name) and its last part.
void Split(const std::string& path, std::string& directory, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
    return;
  }
  directory = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  std::string at = path;
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    if (at.empty() || at.back() == '/') return std::nullopt;  // a directory, if anything
    struct stat st;
    if (stat(at.c_str(), &st) == 0) return OfStat(st);
    if (errno != ENOENT) return std::nullopt;
    std::string directory;
    std::string name;
    Split(at, directory, name);
    if (lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link to nothing yet: opening it for writing makes the file it points to.
      std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
      const ssize_t length = readlink(at.c_str(), target.data(), target.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
      target.resize(static_cast<std::size_t>(length));
      at = target.front() == '/' ? target : directory + "/" + target;
      continue;
    }
    if (name == "." || name == ".." || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino, name};
  }
  return std::nullopt;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::nullopt;
  return OfStat(st);
}

}  // namespace qv
