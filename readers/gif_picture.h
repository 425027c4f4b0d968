// GIF, decoded with giflib (Pixtile::gif): the first frame on its logical screen, as a
// browser shows it before it animates anything.
//
//   ByteSource --SourceStream, through giflib's input function--> giflib
//     --the screen descriptor, then the records up to the first frame: its graphic
//       control extension (the transparent index) and its image descriptor--> the
//       size: the logical screen, grown to hold the frame where it reaches past it;
//       checked against the limits before any row is decoded
//     --DGifGetLine, each row of the frame in the order stored (an interlaced frame's
//       four passes mapped to their rows)--> of a wanted row only the wanted columns
//       kept; the frame read to the end of its data, so that one cut short is refused
//
// Pixels outside the frame, and those of the transparent index, are transparent (alpha
// 0, colour black outside the frame); an index past the colour table gives black. The
// frames after the first are never read, nor is any frame held: memory stays at one row
// of the frame and giflib's own state.
#pragma once

#include <memory>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "readers/picture_reader.h"
#include "readers/reader_error.h"

namespace pixtile {

enum class GifReason {
  cutShort,       // the file ends before its first frame does
  damaged,        // giflib found the file damaged (detail: its words)
  noFrame,        // the file ends, or its trailer comes, before any frame
  noColourTable,  // the first frame has neither a colour table nor the screen's
  tooLarge,       // the screen or the frame passes the limits
};
ReasonWords wordsOf(GifReason reason);
using GifError = FormatError<GifReason>;

std::unique_ptr<PictureReader> openGif(ByteSource& source, const BmpLimits& limits);

}  // namespace pixtile
