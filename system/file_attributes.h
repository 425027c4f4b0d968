// What a new page file gets of the page it replaces, or of its folder, as the system
// would have given a file written in place or made new.
//
//   the page replaced (a descriptor of it) --carryOverAttributes--> its owner and group
//     where the system allows, its permission bits, its ACL and extended attributes
//   the page's folder (a descriptor of it) --giveNewFilePermissions--> the folder's
//     default ACL, or 0666 less the umask
#pragma once

#include <string>
#include <sys/stat.h>

namespace pixtile {

// to: the new file, open for writing; replaced: a descriptor of the page it replaces
// (O_PATH will do) and what fstat said of it. Throws IoError (carryOver) naming name.
void carryOverAttributes(int replaced, const struct stat& seen, int to, const std::string& name);

// to: a new file made private under a name; folder: a descriptor of its folder, named
// folderName in messages. Throws IoError (carryOver).
void giveNewFilePermissions(int folder, int to, const std::string& folderName);

}  // namespace pixtile
