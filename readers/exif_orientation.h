// The orientation EXIF gives a picture: a small reader of our own, bounded by the
// bytes it is given, for untrusted input.
//
//   JPEG's APP1 segment after "Exif\0\0", or WebP's EXIF chunk (with or without that
//   prefix): a TIFF structure
//     --its header: "II" (little-endian) or "MM" (big-endian), 42, IFD0's offset
//     --IFD0's count of entries, each 12 bytes: tag, type, count, value
//     --tag 0x0112 (Orientation), type SHORT, count 1, value 1 to 8
//   = the Orientation (orientation.h)
//
// Every offset and count is checked against the bytes before anything is read at it;
// nothing past IFD0's entries is read. Anything it cannot read this way (too short,
// another byte order mark, an entry of another type, a value outside 1 to 8, no such
// entry) gives Orientation::normal: the picture stands as stored, as it would without
// EXIF.
#pragma once

#include <cstdint>
#include <span>

#include "readers/orientation.h"

namespace pixtile {

Orientation exifOrientation(std::span<const std::uint8_t> exif);

}  // namespace pixtile
