// The table by which a Unicode character becomes its bytes in code page 932 (Shift_JIS
// as Windows and the pages have it), the same in every build: made by
// scripts/cp932-table from the GNU C library's iconv, whose CP932 is the pages' code
// page, and checked against it for every code point by core_tests. The table is
// data: nothing is opened or loaded to use it.
//
//   code point --kPageOf[code point / 256]--> page --[code point % 256]--> value
//
// A value below 0x100 is one byte, kNoBytes is none (iconv drops the tag characters
// U+E0000..U+E007F), kNotInCodePage a character the code page lacks, and any other
// value two bytes, the first in its high byte.
#pragma once

#include <cstdint>

namespace pixtile::cp932 {

inline constexpr std::uint16_t kNotInCodePage = 0xFFFF;
inline constexpr std::uint16_t kNoBytes = 0xFFFE;

inline constexpr std::uint32_t kPageSize = 256;
inline constexpr std::uint32_t kPageCount = 0x110000 / kPageSize;

extern const std::uint8_t kPageOf[kPageCount];
extern const std::uint16_t kPages[][kPageSize];

// codePoint is at most U+10FFFF; a surrogate is not in the code page.
inline std::uint16_t valueOf(char32_t codePoint) {
  return kPages[kPageOf[codePoint / kPageSize]][codePoint % kPageSize];
}

}  // namespace pixtile::cp932
