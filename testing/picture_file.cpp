/*
 * Fills a bitmap by opening the file at path and loading from it.
 */
#include "testing/picture_file.h"

#include "system/file_source.h"

namespace pixtile::testing {

void loadFromFile(TBitmap& bitmap, const std::string& path) {
  FileSource file = FileSource::open(path);
  bitmap.loadFromFile(file);
}

}  // namespace pixtile::testing
