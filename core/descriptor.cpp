#include "core/descriptor.h"

#include <cerrno>

namespace pixtile {

int waitUntilReady(int fd, short events) noexcept {
  pollfd watched{.fd = fd, .events = events, .revents = 0};
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  // A closed reader (POLLERR, POLLHUP) is ready too: the retried call reports it.
  return 0;
}

}  // namespace pixtile
