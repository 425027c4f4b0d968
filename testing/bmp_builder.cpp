/*
 * Builds BMP file bytes for tests: a 14-byte file header, one of six bitmap header sizes, masks
 * and sRGB colour-space fields where asked, a palette, and pixel rows. bmpRows and writeBmpFile
 * ask a PixelValue for each pixel and pack it through bmpRow into padded rows. These rows are
 * stored bottom row first unless the height is negative. bmpFile wraps given pixel bytes in the
 * headers from bmpHeaders, which sets the file size and pixel offset from what it wrote.
 */
#include "testing/bmp_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pixtile::testing {
namespace {

void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::int32_t rowCount(const BmpFormat& format) { return format.height < 0 ? -format.height : format.height; }

std::size_t rowBytes(const BmpFormat& format) {
  // Rows are padded to a multiple of 4 bytes: width 3 at depth 24 is 72 bits, (72 + 31) / 32 * 4 =
  // 12 bytes.
  return (static_cast<std::size_t>(format.width) * format.depth + 31) / 32 * 4;
}

// One stored row, padded with zero bytes to its full length.
std::string bmpRow(const BmpFormat& format, const PixelValue& value, std::int32_t y) {
  std::string row(rowBytes(format), '\0');
  for (std::int32_t x = 0; x < format.width; ++x) {
    const std::uint32_t stored = value(x, y);
    const auto at = static_cast<std::size_t>(x);
    switch (format.depth) {
      case 1:
        // 1-bit pixels fill each byte from its high bit: x 0 is bit 7, x 9 is bit 6 of byte 1.
        row[at / 8] = static_cast<char>(static_cast<unsigned char>(row[at / 8]) | (stored & 1) << (7 - at % 8));
        break;
      case 4:
        // Even x takes the high nibble, odd x the low one.
        row[at / 2] =
            static_cast<char>(static_cast<unsigned char>(row[at / 2]) | (stored & 15) << (at % 2 == 0 ? 4 : 0));
        break;
      default:
        for (std::size_t byte = 0; byte < format.depth / 8u; ++byte) {
          // Depths of 8 and more store the low depth/8 bytes of the value little-endian; at depth
          // 24, x 2 starts at byte 6.
          row[at * format.depth / 8 + byte] = static_cast<char>(stored >> (8 * byte) & 0xFF);
        }
        break;
    }
  }
  return row;
}

std::uint32_t headerBytes(BmpHeader header) {
  switch (header) {
    case BmpHeader::core: return 12;
    case BmpHeader::info: return 40;
    case BmpHeader::v2: return 52;
    case BmpHeader::v3: return 56;
    case BmpHeader::v4: return 108;
    case BmpHeader::v5: return 124;
  }
  return 0;
}

// The file header, the bitmap header, the masks and the palette.
std::string bmpHeaders(const BmpFormat& format, std::size_t pixelBytes) {
  const bool core = format.header == BmpHeader::core;
  const std::uint32_t size = headerBytes(format.header);
  std::string info;
  if (core) {
    put32(info, size);
    put16(info, static_cast<std::uint32_t>(format.width) & 0xFFFF);
    put16(info, static_cast<std::uint32_t>(format.height) & 0xFFFF);
    put16(info, format.planes);
    put16(info, format.depth);
  } else {
    put32(info, size);
    put32(info, static_cast<std::uint32_t>(format.width));
    put32(info, static_cast<std::uint32_t>(format.height));
    put16(info, format.planes);
    put16(info, format.depth);
    put32(info, format.compression);
    put32(info, static_cast<std::uint32_t>(pixelBytes));
    put32(info, 2835);  // 72 dots per inch
    put32(info, 2835);
    put32(info, format.colourCount.value_or(static_cast<std::uint32_t>(format.palette.size())));
    put32(info, 0);
    // Mask fields the header has room for: 0 for info, (52 - 40) / 4 = 3 for v2, 4 for v3, and v4
    // and v5 capped at 4.
    const std::size_t inHeader = std::min<std::size_t>((size - 40) / 4, 4);
    const std::size_t masks = format.compression == kBmpAlphaBitfields ? 4
                              : format.compression == kBmpBitfields    ? 3
                                                                       : 0;
    // A header with too little room for the masks its compression needs still gets them, written
    // after it; info with bitfields is followed by 3.
    for (std::size_t i = 0; i < std::max(inHeader, masks); ++i) {
      put32(info, format.masks[i]);
      // After the fourth mask, v4 gets the colour-space type and 48 zero bytes for endpoints and
      // gamma, 108 bytes in all; v5 adds the intent and 12 zero bytes to reach 124.
      if (i + 1 == inHeader && size >= 108) {
        put32(info, 0x73524742);  // "sRGB", with no endpoints and no gamma
        info.append(48, '\0');
        if (size == 124) {
          put32(info, 4);  // LCS_GM_IMAGES, and no profile
          info.append(12, '\0');
        }
      }
    }
  }
  // Palette colours are given as 0xRRGGBB and written blue, green, red; only non-core headers add
  // a fourth zero byte.
  for (const std::uint32_t colour : format.palette) {
    info += static_cast<char>(colour >> 16 & 0xFF);
    info += static_cast<char>(colour >> 8 & 0xFF);
    info += static_cast<char>(colour & 0xFF);
    if (!core) {
      info += '\0';
    }
  }
  const auto headersEnd = static_cast<std::uint32_t>(14 + info.size());
  const std::uint32_t offset = format.pixelOffset.value_or(headersEnd);
  std::string file = "BM";
  // The size counts from the later of the offset and the end of the headers, so an offset inside
  // the headers does not shrink it.
  put32(file, static_cast<std::uint32_t>(std::max<std::size_t>(offset, headersEnd) + pixelBytes));
  put32(file, 0);
  put32(file, offset);
  file += info;
  // An offset past the headers leaves a gap of filler bytes before the pixel data.
  if (offset > headersEnd) {
    file.append(offset - headersEnd, '\x5A');
  }
  return file;
}

}  // namespace

std::uint32_t bgrWord(std::uint32_t colour) {
  // Swaps the low and high bytes: 0x112233 becomes 0x332211.
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

PixelValue pixelList(std::int32_t width, std::vector<std::uint32_t> values) {
  return [width, values = std::move(values)](std::int32_t x, std::int32_t y) {
    // Values run row by row from the top, at y * width + x; a missing value throws from at().
    return values.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  };
}

std::string bmpFile(const BmpFormat& format, std::string_view pixelData) {
  return bmpHeaders(format, pixelData.size()).append(pixelData);
}

std::string bmpRows(const BmpFormat& format, const PixelValue& value) {
  const std::int32_t rows = rowCount(format);
  std::string data;
  data.reserve(rowBytes(format) * static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) {
    // With a positive height of 2, the first stored row is y 1.
    data += bmpRow(format, value, format.height < 0 ? i : rows - 1 - i);
  }
  return data;
}

void writeBmpFile(const std::filesystem::path& path, const BmpFormat& format, const PixelValue& value) {
  const std::int32_t rows = rowCount(format);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bmpHeaders(format, rowBytes(format) * static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) {
    out << bmpRow(format, value, format.height < 0 ? i : rows - 1 - i);
  }
  // Any failed write leaves the stream failed, so flushing also reports earlier failures.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace pixtile::testing
