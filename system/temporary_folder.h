// The folder temporary files go in, and an unnamed file made there.
//
//   TMPDIR, or /tmp --temporaryFolder--> the folder
//                   --unnamedTemporaryFile--> a file with no name, gone once closed
#pragma once

#include <string>

#include "system/descriptor.h"

namespace pixtile {

// TMPDIR when it is set and not empty, else /tmp.
std::string temporaryFolder();

// A file open for reading and writing in the temporary folder that no name leads to,
// so that nothing is left of it once it is closed, whatever ends the process. A file
// system that has no unnamed files gets a named one, removed at once. Throws SpoolError
// (temporaryFolderUnusable), naming the folder, when none can be made there.
Descriptor unnamedTemporaryFile();

}  // namespace pixtile
