#include "system/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pixtile {
namespace {

// Whether fd was closed; it is open on /dev/null afterwards. Taken in order from 0 up,
// /dev/null lands on the lowest free descriptor, which is fd itself.
bool reopenIfClosed(int fd, int mode) noexcept {
  if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
    return false;
  }
  const int opened = ::open("/dev/null", mode);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return true;
}

}  // namespace

ClosedStreams guardStandardStreams() noexcept {
  ClosedStreams closed;
  closed.input = reopenIfClosed(STDIN_FILENO, O_RDONLY);
  closed.output = reopenIfClosed(STDOUT_FILENO, O_WRONLY);
  closed.error = reopenIfClosed(STDERR_FILENO, O_WRONLY);
  return closed;
}

}  // namespace pixtile
