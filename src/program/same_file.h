#pragma once
// Whether two of the files a run reads and writes are one file: a transcript that truncated the
// key script it is typed from, or a screenshot renamed over the transcript, would lose what the
// person had. Checked before anything is opened for writing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// A file as the system knows it: a regular file by its device and inode (however it is named:
// a hard link, a symbolic link, /dev/stdin); a name with nothing there yet by the device and
// inode of its directory and the name itself, which is what the run would create.
struct FileIdentity {
  // Wide enough for every system's numbers (Windows: the volume's serial, the file's index).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string name;  // empty for a file that is there
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names; nothing for anything but a regular file or a name with
// nothing there (a device, a FIFO or a directory is no file a run truncates or replaces, and a
// path that cannot be looked at is refused later by what opens it). A symbolic link that
// points to nothing yet stands for the name it points to.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
// The same for an open descriptor (standard input or output): only a regular file has one.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// One input or output of a run, named as a message names it ("--transcript=run.txt",
// "standard input").
struct RunFile {
  std::string named;
  std::optional<FileIdentity> identity;
};

// The first two of `files` that are one file, as the message that refuses the run gives them:
// "A and B are one file"; nothing when each is its own.
std::optional<std::string> SharedFile(const std::vector<RunFile>& files);

}  // namespace qv
