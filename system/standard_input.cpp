/*
 * Decides how the picture on standard input is read: a descriptor closed at start, or one fstat
 * cannot look at, is refused as cannotOpen; a folder is refused with its path; a regular file is
 * read in place from its offset; anything else is spooled.
 */
#include "system/standard_input.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "system/file_source.h"
#include "system/source_error.h"
#include "system/stream_spool.h"

namespace pixtile {
namespace {

// The path of the folder open at fd, as the system gives it; empty when it does not.
std::string pathOf(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no terminating null, so the string is built from the length it returns; a
  // failure (-1) or an empty result gives an empty path.
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::unique_ptr<ByteSource> standardInputPicture(int fd, const std::string& name, bool closed) {
  if (closed) {
    throw SourceError(SourceReason::cannotOpen, {.path = name, .osError = EBADF});
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    throw SourceError(SourceReason::cannotOpen, {.path = name, .osError = errno});
  }
  if (S_ISDIR(status.st_mode)) {
    throw SpoolError(SpoolReason::standardInputFolder, {.path = name, .folder = pathOf(fd)});
  }
  if (S_ISREG(status.st_mode)) {
    return std::make_unique<FileSource>(FileSource::inPlace(fd, name));
  }
  return std::make_unique<StreamSpool>(fd, name);
}

}  // namespace pixtile
