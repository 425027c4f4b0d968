#include "bmp/bmp_stream.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "bmp/bmp_headers.h"
#include "core/bmp_error.h"
#include "core/bmp_format.h"

namespace pixtile {
namespace {

// The path of the folder open at fd, as the system gives it; empty when it does not.
std::string pathOf(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The refusals of headers that the stream has not brought yet.
bool headersCut(BmpReason reason) {
  return reason == BmpReason::fileHeaderCut || reason == BmpReason::bitmapHeaderCut || reason == BmpReason::masksCut ||
         reason == BmpReason::paletteCut;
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
  // The headers a piece at a time, each as far as the one before says it goes: the
  // file header and the bitmap header's size first. A stream that ends on the way is
  // read as the file it is.
  BmpFile file = BmpFile::temporary();
  std::uint64_t wanted = bmp_format::kFileHeaderBytes + 4;
  for (;;) {
    if (file.spoolFrom(fd, name, wanted)) {
      return file;
    }
    try {
      wanted = bmpStreamBytes(file, limits);
      break;
    } catch (const BmpError& error) {
      if (!headersCut(error.reason()) || error.facts().expected <= file.length()) {
        throw;
      }
      wanted = error.facts().expected;
    }
  }
  file.spoolFrom(fd, name, wanted);
  return file;
}

}  // namespace pixtile
