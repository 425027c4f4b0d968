// Waiting on a descriptor that another program left non-blocking (O_NONBLOCK on a pipe
// or a terminal is shared by every process that holds it): a read or write that would
// block (EAGAIN) waits until the descriptor is ready, then is tried again.
#pragma once

#include <poll.h>

namespace pixtile {

// Waits until fd is ready for events (POLLIN, POLLOUT); a signal that interrupts the
// wait only starts it again. Returns 0, or the errno value of a failed poll.
int waitUntilReady(int fd, short events) noexcept;

}  // namespace pixtile
