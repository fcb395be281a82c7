#pragma once
// A fresh directory in the temporary folder (TMPDIR, else /tmp) for one test's files, removed at
// the end with whatever is left in it, directories a test locked included.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace qv::test {

class ScratchDir {
 public:
  // A name nobody has, taken by creating it (as mkdtemp does, which Windows lacks).
  ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string base = fs::temp_directory_path(error).generic_string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty() && !base.empty(); ++attempt) {
      const std::string name = base + "/qv-test-" + std::to_string(random());
      if (fs::create_directory(name, error)) path_ = name;
    }
    if (!path_.empty()) fs::permissions(path_, fs::perms::owner_all, error);
  }
  ~ScratchDir() { Remove(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // The names in `dir` (by default this directory), sorted.
  std::vector<std::string> Entries(const std::string& dir) const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Entries() const { return Entries(path_); }

 private:
  void Remove(const std::string& path) const {
    if (path.empty()) return;
    chmod(path.c_str(), 0700);
    for (const std::string& name : Entries(path)) Remove(path + "/" + name);
    if (rmdir(path.c_str()) != 0) std::remove(path.c_str());
  }

  std::string path_;
};

}  // namespace qv::test
