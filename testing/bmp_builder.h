// Making BMP files for tests, any size, depth, compression or header kind, valid or
// deliberately not.
//
//   BmpFormat (header fields, palette, masks)
//     + pixel values from a callback --bmpRows-->  uncompressed pixel data
//     + pixel data (rows, or a hand-written RLE stream) --bmpFile--> the file's bytes
//   writeBmpFile: the same bytes written a row at a time, for pictures too large to
//   hold in memory
//
// Every header word is written as the format says, so a test can set any of them to a
// value no real writer would produce.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixtile::testing {

inline constexpr std::uint32_t kBmpRgb = 0;
inline constexpr std::uint32_t kBmpRle8 = 1;
inline constexpr std::uint32_t kBmpRle4 = 2;
inline constexpr std::uint32_t kBmpBitfields = 3;
inline constexpr std::uint32_t kBmpAlphaBitfields = 6;

enum class BmpHeader {
  core,  // the 12-byte OS/2 header: 16-bit sizes, 3-byte palette entries
  info,  // the 40-byte Windows header: signed 32-bit sizes, 4-byte palette entries
  // The newer ones, the 40-byte header and more, as the usual tools write them:
  v2,  // 52 bytes: the red, green and blue masks
  v3,  // 56 bytes: and the alpha mask
  v4,  // 108 bytes: and the colour space, sRGB
  v5,  // 124 bytes: and the rendering intent, with no profile
};

struct BmpFormat {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows stored top to bottom
  std::uint16_t depth = 24;
  std::uint32_t compression = kBmpRgb;
  BmpHeader header = BmpHeader::info;
  // Colours 0x00BBGGRR, all written after the headers.
  std::vector<std::uint32_t> palette{};
  // The header's colour count; the palette's length when not given.
  std::optional<std::uint32_t> colourCount{};
  // Red, green, blue and alpha: in a newer header as many as it holds, whatever the
  // compression (as ImageMagick writes them); after the header those of kBmpBitfields
  // (three) and kBmpAlphaBitfields (four) that it does not hold.
  std::array<std::uint32_t, 4> masks{};
  std::uint16_t planes = 1;
  // The file header's pixel data offset; straight after the palette when not given.
  std::optional<std::uint32_t> pixelOffset{};
};

// A pixel's stored value, for x from the left and y from the top: a palette index for
// 1, 4 and 8 bits; for 16, 24 and 32 bits the little-endian word as it is stored
// (for 24 bits and unmasked 32 bits that is 0x00RRGGBB, see bgrWord).
using PixelValue = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;

// The stored 24- or 32-bit word of a colour 0x00BBGGRR.
std::uint32_t bgrWord(std::uint32_t colour);

// Stored values from a list of rows top to bottom, width values each.
PixelValue pixelList(std::int32_t width, std::vector<std::uint32_t> values);

// The headers, masks and palette of format, then pixelData.
std::string bmpFile(const BmpFormat& format, std::string_view pixelData);

// Uncompressed pixel data: every row in the order the format stores them, padded to
// 4 bytes.
std::string bmpRows(const BmpFormat& format, const PixelValue& value);

// The same as bmpFile(format, bmpRows(format, value)), written to path a row at a time.
void writeBmpFile(const std::filesystem::path& path, const BmpFormat& format, const PixelValue& value);

}  // namespace pixtile::testing
