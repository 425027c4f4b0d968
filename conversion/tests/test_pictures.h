// Pictures held in memory, for feeding the writers exact pixels through their samples,
// and the samples and pages of files on disk, read and written as the tools do.
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "bmp/bitmap.h"
#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/colour.h"
#include "system/page_sink.h"

namespace pixtile::conversion {

// A width x height picture of the given pixels, row by row from the top.
TBitmap pictureOf(std::int32_t width, std::int32_t height, const std::vector<Colour>& pixels);

// A picture in which every pixel's colour tells its place: red x, green y, blue 0x5A.
TBitmap coordinates(std::int32_t width, std::int32_t height);

// The samples of the picture file at path (system/file_source.h).
Samples samplesOfFile(const std::string& path);

// The page written to destination through its PageSink.
void writePageFile(PageKind kind, const Samples& samples, const PageOptions& options,
                   const PageDestination& destination);

}  // namespace pixtile::conversion
