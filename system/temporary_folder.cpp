/*
 * Names the temporary folder (TMPDIR, else /tmp) and makes a nameless file there with O_TMPFILE;
 * where that yields EOPNOTSUPP or EISDIR, a mkostemp file is made and unlinked at once. Failure
 * throws, naming the folder.
 */
#include "system/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "system/source_error.h"

namespace pixtile {

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder == nullptr || *folder == '\0' ? std::string("/tmp") : std::string(folder);
}

Descriptor unnamedTemporaryFile() {
  const std::string folder = temporaryFolder();
  int fd = openAt(AT_FDCWD, folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    std::string name = folder + "/pixtile-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
      ::unlink(name.c_str());
    }
  }
  if (fd < 0) {
    throw SpoolError(SpoolReason::temporaryFolderUnusable, {.osError = errno, .folder = folder});
  }
  return Descriptor(fd);
}

}  // namespace pixtile
