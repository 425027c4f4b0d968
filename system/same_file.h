// Whether a page would be written over the picture it is made from.
//
//   the picture (a path, or "-" for standard input) + the page (a path, or standard
//   output) --refuseThePictureItself--> nothing, or an Error naming both
//
// The same file by device and inode: a second spelling, a link, a hard link or a
// descriptor of the process's own (/dev/stdout) all lead to it.
#pragma once

#include <optional>
#include <string>

namespace pixtile {

// page: the page's path; none for standard output. picture: as the user named it
// ("-": standard input); empty for none. Throws a NamingError (pageIsPictureMessage)
// with the page as its path when both are one regular file.
void refuseThePictureItself(const std::optional<std::string>& page, const std::string& picture);

}  // namespace pixtile
