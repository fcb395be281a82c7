// Buffered output to a descriptor that remembers why it failed.

#include "program/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/write_all.h"

namespace qv {

Output::Output(int fd, bool owned) : fd_(fd), owned_(owned), stream_(this) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

Output::~Output() {
  Close();
}

bool Output::Write(const char* data, std::size_t size) {
  if (error_ != 0) return false;
  if (size == 0 || WriteAll(fd_, data, size)) return true;
  error_ = errno;
  return false;
}

// sync empties the buffer whether or not the write succeeded; on success c then has room, and an
// eof argument asks for the flush alone.
Output::int_type Output::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize Output::xsputn(const char* text, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  // An exact fit is copied: with an empty buffer 8192 bytes are held, while 8193 go straight to
  // the descriptor, after what was held.
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // More than the buffer has room for: what is held, then the text itself.
  if (sync() != 0 || !Write(text, size)) return 0;
  return count;
}

int Output::sync() {
  const bool ok = Write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Emptied even when the write failed: the held text is dropped, and error_ makes every later
  // Write fail with the first reason kept.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok ? 0 : -1;
}

bool Output::Flush() {
  return sync() == 0;
}

bool Output::Close() {
  bool ok = Flush();
  if (owned_ && fd_ >= 0) {
    if (close(fd_) != 0 && ok) {
      error_ = errno;
      ok = false;
    }
    // The destructor calls Close again; this keeps it from closing a number that another file may
    // have by then.
    fd_ = -1;
  }
  return ok;
}

std::string Output::Reason() const {
  return error_ == 0 ? std::string() : std::strerror(error_);
}

}  // namespace qv
