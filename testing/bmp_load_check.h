// Loading one BMP file every way a caller can, and checking that the ways agree: the
// tests' sweep over cut and altered files and the fuzzer both run every file
// through it.
//
//   file --TBitmap::loadFromFile-----> picture, or the Error's message
//        --readRows, every row---------> the same rows, each once, in file order
//        --readRows, every third row---> just those rows, the same again
//        --readRowsInto, every third row-> just those rows in place, the rest untouched
#pragma once

#include <string>

namespace pixtile::testing {

// Returns the message of the Error that loading raised, or an empty text when the
// file loaded. A broken promise throws std::logic_error: a failed load that changed the
// bitmap, rows handed over twice, out of order, of the wrong width or with a non-zero
// top byte, rows written that were not wanted, or readers that disagree about a
// picture.
std::string loadEveryWay(const std::string& path);

}  // namespace pixtile::testing
