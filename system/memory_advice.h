// Advice to the system on memory: a large picture's pixels in huge pages.
//
//   TBitmap's pixels of a huge page or more (bmp/bitmap.h) --adviseHugePages--> the
//   system grants them where transparent huge pages are offered on request
#pragma once

#include <cstddef>

namespace pixtile {

// The whole huge pages of memory (which starts on a huge-page boundary) asked for as
// huge pages; a system that has none refuses, and the memory serves as it is.
void adviseHugePages(void* memory, std::size_t bytes) noexcept;

}  // namespace pixtile
