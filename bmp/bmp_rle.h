// Decoding the run-length pixel data of RLE8 and RLE4 pictures (bmp_decoder.h shows
// where this stands).
//
// The stream is read a piece at a time from the pixel data on, as far as the picture
// goes: to its end of picture, or the end of its last row, or the source's end; never
// past the file limit (BmpLimits::fileBytes), since no header says how long the stream
// is. It is walked to its end, so that a stream cut short is refused whichever rows are
// wanted; only the wanted rows and columns are decoded. An absolute stretch on a row nobody
// wants is passed over without a look at its bytes, and on a wanted row only the bytes
// of the wanted columns are looked at. An end of line, a jump and an end of picture
// move past the rows they skip at once: the work grows with the stream's length and the
// wanted rows, never with the number of rows the picture claims.
//
// How the cases the format leaves open are read: pixels skipped by a jump, an early end
// of line or an early end of picture get palette entry 0; runs and absolute stretches
// that go past the end of a row are cut there; a full last row completes the picture
// without an end marker; a jump past the last row ends the picture.
#pragma once

#include "bmp/bmp_decoder.h"
#include "bmp/bmp_headers.h"
#include "core/byte_source.h"

namespace pixtile {

// Throws BmpError when the stream runs out before the picture is complete
// (rleStreamCut) or goes on past the file limit (fileTooLong).
void decodeRunLengths(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink);

}  // namespace pixtile
