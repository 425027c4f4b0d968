// WebP, decoded with libwebp (Pixtile::webp): lossy, lossless, with or without alpha;
// of an animation its first frame, on its canvas.
//
//   ByteSource --the RIFF header: the file's length, checked against the source and the
//     limits; the first bytes: the canvas's size, checked against the limits--> the
//     whole file, held (libwebp decodes a frame from memory)
//     --WebPDemux--> the canvas, the first frame and the EXIF chunk (its orientation,
//       exif_orientation.h)
//   readSamples --WebPDecode of the first frame, held whole as RGBA--> the wanted
//     pixels; those of the canvas outside the frame transparent
//
// An animation's first frame is shown over a transparent canvas, so it is its own
// pixels, unblended; the ANIM chunk's background colour is a hint that browsers do not
// follow, and neither does this. Memory holds the file and the frame's pixels, both
// within the picture limit (bmp/bmp_limits.h).
#pragma once

#include <memory>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"
#include "readers/reader_error.h"

namespace pixtile {

enum class WebpReason {
  cutShort,      // the file ends before the length its RIFF header gives
  damaged,       // libwebp found the file damaged (detail: its words)
  kindNotRead,   // a feature libwebp does not decode (detail)
  noFrame,       // an animation without frames
  tooLarge,      // the canvas passes the limits
  fileTooLarge,  // the file, which is held whole, passes the picture limit (neededBytes)
};
ReasonWords wordsOf(WebpReason reason);
using WebpError = FormatError<WebpReason>;

std::unique_ptr<PictureReader> openWebp(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
