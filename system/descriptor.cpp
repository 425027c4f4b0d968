/*
 * Owns one descriptor and wraps openat, read, pread and write so that each starts again after
 * EINTR. read and write wait with poll when a non-blocking descriptor reports EAGAIN. Failures
 * come back as errno values, or in a Transfer, never as exceptions. Moving a Descriptor leaves -1
 * behind, so only one owner closes the descriptor.
 */
#include "system/descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace pixtile {

// The moved-from object holds -1, so its destructor closes nothing.
Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this check, a self-move would close the very descriptor it keeps.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() { close(); }

int Descriptor::close() noexcept {
  if (fd_ < 0) {
    return 0;
  }
  // fd_ becomes -1 before the close, so a second close or the destructor never closes a number the
  // system may since have reused. EINTR counts as success.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

int waitUntilReady(int fd, short events) noexcept {
  pollfd watched{.fd = fd, .events = events, .revents = 0};
  // A timeout of -1 waits without limit; an interrupted poll is retried.
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  // A closed reader (POLLERR, POLLHUP) is ready too: the retried call reports it.
  return 0;
}

Transfer readSome(int fd, std::span<std::uint8_t> into) noexcept {
  for (;;) {
    const ssize_t got = ::read(fd, into.data(), into.size());
    if (got >= 0) {
      return {.count = static_cast<std::size_t>(got)};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = waitUntilReady(fd, POLLIN); error != 0) {
        return {.error = error};
      }
    } else if (errno != EINTR) {
      return {.error = errno};
    }
  }
}

Transfer readAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into) noexcept {
  for (;;) {
    // pread leaves the descriptor's shared offset unmoved. EAGAIN is not waited on here but
    // returned as an error.
    const ssize_t got = ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset));
    if (got >= 0) {
      return {.count = static_cast<std::size_t>(got)};
    }
    if (errno != EINTR) {
      return {.error = errno};
    }
  }
}

int writeAll(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return EIO;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = waitUntilReady(fd, POLLOUT); error != 0) {
        return error;
      }
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int openAt(int folder, const char* name, int flags, mode_t mode) noexcept {
  int fd = -1;
  // Only EINTR is retried; any other failure returns -1 with errno as openat left it.
  do {
    fd = ::openat(folder, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace pixtile
