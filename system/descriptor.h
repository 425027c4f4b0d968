// Descriptors, owned and used: one closed when its owner is gone, and reads and writes
// that see a call through whatever the descriptor is.
//
//   Descriptor            an open descriptor that closes itself, moved but not copied
//   readSome, readAt      a read from a stream or at an offset; writeAll, every byte
//   openAt                open(2) relative to a folder's descriptor
//
// A signal that interrupts a call (EINTR) only starts it again. A descriptor that
// another program left non-blocking (O_NONBLOCK on a pipe or a terminal is shared by
// every process that holds it) is waited on (poll) when it has nothing yet or can take
// nothing yet (EAGAIN), then the call is tried again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <poll.h>
#include <span>
#include <string_view>
#include <sys/types.h>

namespace pixtile {

class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int get() const noexcept { return fd_; }
  bool isOpen() const noexcept { return fd_ >= 0; }

  // Closes it now: 0, or the errno value of a close that reported a failure (not
  // retried on EINTR: on Linux the descriptor is gone either way).
  int close() noexcept;

private:
  int fd_ = -1;
};

// What a read or a write did: how many bytes, or the errno value it failed with.
struct Transfer {
  std::size_t count = 0;
  int error = 0;
};

// Waits until fd is ready for events (POLLIN, POLLOUT). Returns 0, or the errno value
// of a failed poll.
int waitUntilReady(int fd, short events) noexcept;

// Up to into.size() bytes from a stream; a count of 0 at its end.
Transfer readSome(int fd, std::span<std::uint8_t> into) noexcept;
// Up to into.size() bytes from offset on; a count of 0 at the file's end.
Transfer readAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into) noexcept;
// Every byte, or the errno value of the write that failed (EIO for one that wrote none).
int writeAll(int fd, std::string_view bytes) noexcept;

// The descriptor of name opened relative to folder (AT_FDCWD: the current folder), or
// -1 with errno set.
int openAt(int folder, const char* name, int flags, mode_t mode = 0) noexcept;

}  // namespace pixtile
