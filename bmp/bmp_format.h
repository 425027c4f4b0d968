// The BMP format's own numbers and how its words are stored, for the reader and for
// the explanations of its refusals (bmp_error.cpp), which name the same headers and
// compressions: one place for both.
//
//   file header (14 bytes: "BM", ..., the pixel data's offset at byte 10)
//   bitmap header (12 bytes OS/2, 40 bytes Windows; its size in its first word)
//   masks (12 bytes, after a 40-byte header of BI_BITFIELDS), palette, pixel data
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
// The newer ones, which it does not take but which the usual tools write.
inline constexpr std::uint32_t kV2InfoHeaderBytes = 52;
inline constexpr std::uint32_t kV3InfoHeaderBytes = 56;
inline constexpr std::uint32_t kOs2V2HeaderBytes = 64;
inline constexpr std::uint32_t kV4HeaderBytes = 108;
inline constexpr std::uint32_t kV5HeaderBytes = 124;

// Red, green and blue masks of BI_BITFIELDS, three 32-bit words.
inline constexpr std::uint32_t kMaskBytes = 12;

// The compression word of the 40-byte header. The reader takes the first four.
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

inline std::uint16_t u16At(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

inline std::uint32_t u32At(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace pixtile::bmp_format
