#pragma once
// A limit on the size of the files a process may write (RLIMIT_FSIZE), set while it lives for
// the programs started meanwhile, which inherit it. The test program writes no file meanwhile.

#include <sys/resource.h>

namespace qv::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    set_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
    const rlimit limit{bytes, old_.rlim_max};
    set_ = set_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (set_) setrlimit(RLIMIT_FSIZE, &old_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
};

}  // namespace qv::test
