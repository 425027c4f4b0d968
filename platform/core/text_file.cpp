#include "platform/core/text_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/error.h"

namespace pixtile {

TextFileWriter::TextFileWriter(const std::string& path) {
  do {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    throw IoError(errno);
  }
}

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) {
    // Only reached when an error is already on its way out; that error is the one
    // the user sees, so a second failure here is not reported.
    ::close(fd_);
  }
}

void TextFileWriter::writeThroughFullBuffer(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) {
      flush();
    }
    const std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

void TextFileWriter::flush() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, used_ - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw IoError(errno);
    }
    done += static_cast<std::size_t>(written);
  }
  used_ = 0;
}

void TextFileWriter::close() {
  flush();
  const int fd = fd_;
  fd_ = -1;
  // close() is not retried on EINTR: on Linux the descriptor is gone either way.
  if (::close(fd) != 0 && errno != EINTR) {
    throw IoError(errno);
  }
}

}  // namespace pixtile
