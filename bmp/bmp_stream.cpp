#include "bmp/bmp_stream.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp/bmp_headers.h"
#include "core/bmp_error.h"

namespace pixtile {
namespace {

// The path of the folder open at fd, as the system gives it; empty when it does not.
std::string pathOf(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

BmpFile readPictureStream(int fd, const std::string& name, const BmpLimits& limits) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    throw BmpError(BmpReason::cannotOpen, {.path = name, .osError = errno});
  }
  if (S_ISDIR(status.st_mode)) {
    throw BmpError(BmpReason::standardInputFolder, {.path = name, .folder = pathOf(fd)});
  }
  if (S_ISREG(status.st_mode)) {
    return BmpFile::inPlace(fd, name);
  }
  BmpFile file = BmpFile::temporary();
  if (!file.spoolFrom(fd, name, kLongestHeadBytes)) {
    file.spoolFrom(fd, name, bmpStreamBytes(file, limits));
  }
  return file;
}

}  // namespace pixtile
