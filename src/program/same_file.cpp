// Which of a run's files are one file, by their identities (same_file_posix.cpp,
// same_file_windows.cpp).

#include "program/same_file.h"

#include <cstddef>

namespace qv {

std::optional<std::string> SharedFile(const std::vector<RunFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (files[i].identity && files[i].identity == files[j].identity) {
        return files[i].named + " and " + files[j].named + " are one file";
      }
    }
  }
  return std::nullopt;
}

}  // namespace qv
