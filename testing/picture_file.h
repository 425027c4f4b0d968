// A picture file loaded as the tools load one: read through its descriptor
// (system/file_source.h), for the suites whose pictures are files on disk.
#pragma once

#include <string>

#include "bmp/bitmap.h"

namespace pixtile::testing {

// bitmap.loadFromFile with the file at path; throws what opening or loading it throws.
void loadFromFile(TBitmap& bitmap, const std::string& path);

}  // namespace pixtile::testing
