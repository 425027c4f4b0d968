// The BMP format's own numbers and how its words are stored, for the reader and for
// the explanations of its refusals (bmp_error.cpp), which name the same headers and
// compressions: one place for both.
//
//   file header (14 bytes: "BM", ..., the pixel data's offset at byte 10)
//   bitmap header (its size in its first word): 12 bytes OS/2; 40 bytes Windows, and
//     the newer ones that grow it: 52 (the red, green and blue masks at its byte 40),
//     56 (and the alpha mask), 108 (and the colour space), 124 (and the profile)
//   masks of BI_BITFIELDS (red, green, blue) and BI_ALPHABITFIELDS (and alpha), one
//     32-bit word each from byte 54 on: inside a header that holds them, after one
//     that does not; then the palette, the pixel data
//
// Every word is little-endian, whatever the machine.
#pragma once

#include <cstdint>

namespace pixtile::bmp_format {

inline constexpr std::uint32_t kFileHeaderBytes = 14;
inline constexpr std::uint32_t kPixelOffsetAt = 10;  // in the file header

// The bitmap headers the reader takes.
inline constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2: 16-bit sizes, 3-byte palette entries
inline constexpr std::uint32_t kInfoHeaderBytes = 40;  // Windows: 32-bit sizes, 4-byte palette entries
inline constexpr std::uint32_t kV2InfoHeaderBytes = 52;
inline constexpr std::uint32_t kV3InfoHeaderBytes = 56;
inline constexpr std::uint32_t kV4HeaderBytes = 108;
inline constexpr std::uint32_t kV5HeaderBytes = 124;
// OS/2 2.x's, which it does not take.
inline constexpr std::uint32_t kOs2V2HeaderBytes = 64;

// Where the masks start, in the header or after it: one 32-bit word each, red, green,
// blue, then alpha.
inline constexpr std::uint32_t kMasksAt = kFileHeaderBytes + kInfoHeaderBytes;
inline constexpr std::uint32_t kMaskBytes = 4;

// The compression word of the 40-byte header and those after it. The reader takes the
// first four and BI_ALPHABITFIELDS.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::uint32_t kBiJpeg = 4;
inline constexpr std::uint32_t kBiPng = 5;
inline constexpr std::uint32_t kBiAlphaBitfields = 6;
inline constexpr std::uint32_t kBiCmyk = 11;
inline constexpr std::uint32_t kBiCmykRle8 = 12;
inline constexpr std::uint32_t kBiCmykRle4 = 13;

constexpr bool isRunLength(std::uint32_t compression) { return compression == kBiRle8 || compression == kBiRle4; }
constexpr bool isBitFields(std::uint32_t compression) {
  return compression == kBiBitfields || compression == kBiAlphaBitfields;
}

inline std::uint16_t u16At(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

inline std::uint32_t u32At(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace pixtile::bmp_format
