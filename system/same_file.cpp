/*
 * Throws a NamingError when the page would be written over the picture, both compared by device
 * and inode; any doubt lets the page go ahead.
 */
#include "system/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/messages.h"

namespace pixtile {

void refuseThePictureItself(const std::optional<std::string>& page, const std::string& picture) {
  if (picture.empty()) {
    return;
  }
  struct stat pictureSeen {};
  const bool fromInput = picture == "-";
  if ((fromInput ? ::fstat(STDIN_FILENO, &pictureSeen) : ::stat(picture.c_str(), &pictureSeen)) != 0 ||
      !S_ISREG(pictureSeen.st_mode)) {
    return;
  }
  struct stat pageSeen {};
  // A page not made yet, or a standard output that cannot be looked at, cannot be the picture.
  if ((page ? ::stat(page->c_str(), &pageSeen) : ::fstat(STDOUT_FILENO, &pageSeen)) != 0) {
    return;
  }
  if (pageSeen.st_dev == pictureSeen.st_dev && pageSeen.st_ino == pictureSeen.st_ino) {
    throw NamingError(
        [page, picture, fromInput](NameForm form) {
          return pageIsPictureMessage(page ? form(*page) : std::string(standardOutputName()),
                                      fromInput ? std::string(standardInputName()) : form(picture));
        },
        page.value_or(std::string()));
  }
}

}  // namespace pixtile
