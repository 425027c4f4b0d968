/*
 * Opens and writes the stream a page goes to; open chooses by what stat showed: the process's own
 * standard output or error is duplicated, a socket is connected to by its path, anything else is
 * opened for writing, neither made nor truncated. write and finish report failures as IoError
 * naming the stream.
 */
#include "system/stream_sink.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/error.h"

namespace pixtile {

int ownDescriptorOf(const struct stat& seen) {
  // Matched by device and inode, so a name like /dev/stdout or /dev/fd/2 finds the descriptor;
  // standard output is tried before standard error.
  for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat ownSeen {};
    if (::fstat(own, &ownSeen) == 0 && ownSeen.st_dev == seen.st_dev && ownSeen.st_ino == seen.st_ino) {
      return own;
    }
  }
  return -1;
}

// A descriptor of the process's own is taken as it is, for a socket cannot be opened
// again by its name.
StreamSink StreamSink::open(const std::string& path, const struct stat& seen) {
  if (const int own = ownDescriptorOf(seen); own >= 0) {
    Descriptor fd(::fcntl(own, F_DUPFD_CLOEXEC, 0));
    if (!fd.isOpen()) {
      throw IoError(errno, IoStep::openStream, path);
    }
    return StreamSink(std::move(fd), path);
  }
  if (S_ISSOCK(seen.st_mode)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for a terminating null, so a path of sizeof sun_path bytes or more
    // is refused with ENAMETOOLONG.
    if (path.size() >= sizeof address.sun_path) {
      throw IoError(ENAMETOOLONG, IoStep::openStream, path);
    }
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.isOpen() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw IoError(errno, IoStep::openStream, path);
    }
    return StreamSink(std::move(fd), path);
  }
  Descriptor fd(openAt(AT_FDCWD, path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.isOpen()) {
    throw IoError(errno, IoStep::openStream, path);
  }
  return StreamSink(std::move(fd), path);
}

void StreamSink::write(std::string_view bytes) {
  if (const int error = writeAll(fd_, bytes); error != 0) {
    throw IoError(error, IoStep::writeStream, name_);
  }
}

void StreamSink::finish() {
  if (const int error = owned_.close(); error != 0) {
    throw IoError(error, IoStep::closeStream, name_);
  }
}

}  // namespace pixtile
