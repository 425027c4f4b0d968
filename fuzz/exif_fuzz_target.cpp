// The fuzz target of EXIF's orientation reader (readers/exif_orientation.h): any bytes
// give one of the eight orientations, reading nothing outside them (which the
// sanitizers catch), or the run aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "readers/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto orientation = static_cast<int>(pixtile::exifOrientation(std::span(data, size)));
  if (orientation < 1 || orientation > 8) {
    std::fprintf(stderr, "orientation %d\n", orientation);
    std::abort();
  }
  return 0;
}
