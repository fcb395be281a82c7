#pragma once
// An output the run writes text to (standard output, the transcript's file): buffered, written
// whole through short writes, and keeping the reason of the first write that failed, so that
// the run can say why it could not write (a full disk, a file-size limit, a reader gone).

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace qv {

class Output final : private std::streambuf {
 public:
  // Writes to `fd`; closes it at the end when `owned`.
  Output(int fd, bool owned);
  ~Output() override;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::ostream& stream() { return stream_; }
  // Writes what is held; false when this or any earlier write failed (a closing failure of an
  // owned descriptor counts once Close is called).
  bool Flush();
  // Flushes and closes an owned descriptor; false as Flush, or when closing fails.
  bool Close();
  // Why the first write failed ("No space left on device"); empty when none did.
  std::string Reason() const;

 private:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;
  // Writes `size` bytes unless a write has failed already; false when one has.
  bool Write(const char* data, std::size_t size);

  int fd_;
  bool owned_;
  int error_ = 0;  // errno of the first write that failed
  std::array<char, 8192> buffer_;
  std::ostream stream_;
};

}  // namespace qv
