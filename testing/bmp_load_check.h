// Loading one BMP file every way a caller can, and checking that the ways agree: the
// tests' sweep over cut and altered files and the fuzzer both run every file
// through it.
//
//   file (in memory, or a file read through its descriptor), opened anew for each way
//        --TBitmap::loadFromFile-------> picture, or the Error's message
//        --readSamples, every pixel------> the same colours
//        --readSamples, every third row
//          and column, and the corners---> just those colours, the same again
//        --readRowsInto, every third row-> just those rows in place, the rest untouched
//   a refused file --readSamples, one sample--> refused for the same reason
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pixtile::testing {

// Returns the message of the Error that loading raised, or an empty text when the
// file loaded. A broken promise throws std::logic_error: a failed load that changed the
// bitmap, a refusal without an explanation or that sampling does not share, rows asked
// about twice or out of order, colours with a non-zero top byte, rows written that were
// not wanted, or readers that disagree about a picture.
std::string loadEveryWay(std::span<const std::uint8_t> bytes);
// The same for the file at path, read through system/file_source.h.
std::string loadFileEveryWay(const std::string& path);

}  // namespace pixtile::testing
