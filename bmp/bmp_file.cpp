/*
 * Gives the reader a descriptor it can read at any offset, whether the picture comes from a path,
 * an already open regular file, or a stream copied into an unnamed temporary file. Each BmpFile
 * owns one descriptor, closed by its destructor or by a move assignment; a moved-from object holds
 * -1. length_ counts bytes from start_, so readAt adds start_ to every offset: open and temporary
 * start at 0, inPlace at the descriptor's current offset. spool and spoolFrom append to the
 * temporary file and grow length_ with each piece written.
 */
#include "bmp/bmp_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/bmp_error.h"
#include "core/descriptor.h"

namespace pixtile {
namespace {

// A stream is copied a piece of this size at a time.
constexpr std::size_t kSpoolPieceBytes = 64 * 1024;

// The folder that holds the temporary files: TMPDIR, or /tmp.
std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so /tmp is used.
  return folder == nullptr || *folder == '\0' ? std::string("/tmp") : std::string(folder);
}

[[noreturn]] void failSpool(int osError) {
  throw BmpError(BmpReason::spoolFailed, {.osError = osError, .folder = temporaryFolder()});
}

// An unnamed file in the temporary folder, gone as soon as it is closed. A file system
// that has no unnamed files gets a named one, removed at once.
int unnamedTemporaryFile() {
  const std::string folder = temporaryFolder();
  // O_TMPFILE takes the folder, not a file name. Only EOPNOTSUPP or EISDIR leads to the named
  // fallback; any other error is thrown below.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    std::string name = folder + "/pixtile-XXXXXX";
    // mkostemp fills in the X's of name in place, so the buffer must be writable. Unlinking at
    // once leaves the open descriptor as the file's only reference.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      ::unlink(name.c_str());
    }
  }
  if (fd < 0) {
    throw BmpError(BmpReason::temporaryFolderUnusable, {.osError = errno, .folder = folder});
  }
  return fd;
}

void writeAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    // A write that reports zero bytes would loop forever, so it fails as EIO.
    if (written <= 0) {
      failSpool(written < 0 ? errno : EIO);
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace

BmpFile BmpFile::open(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; anything but a regular file is
  // refused as a file that cannot be opened.
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw BmpError(BmpReason::cannotOpen, {.path = path, .osError = errno});
  }
  // The object is made before fstat, so its destructor closes the descriptor if a throw follows.
  BmpFile file(fd, 0);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    throw BmpError(BmpReason::cannotOpen, {.path = path, .osError = errno});
  }
  if (!S_ISREG(status.st_mode)) {
    // A folder reports EISDIR; any other non-regular file carries no OS error.
    throw BmpError(BmpReason::notRegularFile, {.path = path, .osError = S_ISDIR(status.st_mode) ? EISDIR : 0});
  }
  file.length_ = static_cast<std::uint64_t>(status.st_size);
  return file;
}

BmpFile BmpFile::spool(int fd, const std::string& name) {
  BmpFile file = temporary();
  // With no bound, spoolFrom reads until the stream ends, so its result is not needed here.
  file.spoolFrom(fd, name, std::numeric_limits<std::uint64_t>::max());
  return file;
}

BmpFile BmpFile::inPlace(int fd, const std::string& name) {
  // The BmpFile owns and closes this duplicate, while the caller's fd stays open. The duplicate is
  // never lower than 3.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0) {
    throw BmpError(BmpReason::cannotOpen, {.path = name, .osError = errno});
  }
  BmpFile file(own, 0);
  struct stat status {};
  const off_t start = ::lseek(own, 0, SEEK_CUR);
  if (::fstat(own, &status) != 0 || start < 0) {
    throw BmpError(BmpReason::cannotOpen, {.path = name, .osError = errno});
  }
  file.start_ = static_cast<std::uint64_t>(start);
  // A start past the end, for example offset 500 in a 300-byte file, gives a length of 0 instead
  // of wrapping.
  file.length_ = status.st_size > start ? static_cast<std::uint64_t>(status.st_size - start) : 0;
  return file;
}

BmpFile BmpFile::temporary() { return BmpFile(unnamedTemporaryFile(), 0); }

bool BmpFile::spoolFrom(int fd, const std::string& name, std::uint64_t upTo) {
  std::vector<std::uint8_t> piece(kSpoolPieceBytes);
  while (length_ < upTo) {
    // Each read asks for at most one piece or what is left below upTo. For example, 100 bytes
    // short of upTo reads only 100, so nothing past upTo is taken from the stream.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), upTo - length_));
    const ssize_t got = ::read(fd, piece.data(), wanted);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // A non-blocking stream that has nothing yet is waited for.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = waitUntilReady(fd, POLLIN); error != 0) {
        throw BmpError(BmpReason::cannotOpen, {.path = name, .osError = error});
      }
      // After waiting, the read is tried again.
      continue;
    }
    if (got < 0) {
      throw BmpError(BmpReason::cannotOpen, {.path = name, .osError = errno});
    }
    if (got == 0) {
      return true;
    }
    writeAll(fd_, piece.data(), static_cast<std::size_t>(got));
    length_ += static_cast<std::uint64_t>(got);
  }
  return false;
}

BmpFile::BmpFile(BmpFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(std::exchange(other.length_, 0)),
      start_(std::exchange(other.start_, 0)) {}

BmpFile& BmpFile::operator=(BmpFile&& other) noexcept {
  // Without this check, self-assignment would close the descriptor and then take it back.
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    length_ = std::exchange(other.length_, 0);
    start_ = std::exchange(other.start_, 0);
  }
  return *this;
}

BmpFile::~BmpFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void BmpFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const {
  while (count > 0) {
    // pread leaves the descriptor's offset unchanged, so reads can come in any order.
    const ssize_t got = ::pread(fd_, into, count, static_cast<off_t>(start_ + offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      throw BmpError(BmpReason::readFailed, {.osError = errno});
    }
    if (got == 0) {
      // Reading zero bytes before count is filled means the file now ends at offset, short of the
      // length it had when opened.
      throw BmpError(BmpReason::fileShrank, {.endsAt = offset, .expected = length_});
    }
    into += got;
    count -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

}  // namespace pixtile
