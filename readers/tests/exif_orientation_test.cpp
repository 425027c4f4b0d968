/*
 * Builds small TIFF structures byte by byte, as EXIF holds them, and checks what exifOrientation
 * returns for each. It must read the orientation SHORT from IFD0 in either byte order, with or
 * without the six-byte "Exif" prefix. Any malformed or unsupported structure must give
 * Orientation::normal. tiff() writes the header, pads up to the IFD offset, then writes the
 * entries and a zero next-IFD link; read() views its string as bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/exif_orientation.h"

namespace pixtile {
namespace {

// A TIFF structure as EXIF holds it, in either byte order: its header, then IFD0 at
// ifdAt with the given entries (tag, type, count, value).
struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // a SHORT in the field's first two bytes
};

std::string tiff(bool bigEndian, const std::vector<Entry>& entries, std::uint32_t ifdAt = 8) {
  std::string bytes;
  const auto u16 = [&](std::uint32_t value) {
    // For "II" the low byte is written first, for "MM" the high byte, so 42 becomes 2A 00 or 00
    // 2A.
    bytes += static_cast<char>(bigEndian ? value >> 8 : value & 0xFF);
    bytes += static_cast<char>(bigEndian ? value & 0xFF : value >> 8);
  };
  const auto u32 = [&](std::uint32_t value) {
    u16(bigEndian ? value >> 16 : value & 0xFFFF);
    u16(bigEndian ? value & 0xFFFF : value >> 16);
  };
  bytes += bigEndian ? "MM" : "II";
  u16(42);
  u32(ifdAt);
  // Zero bytes pad the 8-byte header up to ifdAt, so ifdAt = 20 leaves 12 zero bytes before IFD0.
  bytes.resize(ifdAt, '\0');
  u16(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    u16(entry.tag);
    u16(entry.type);
    u32(entry.count);
    // A SHORT sits left-justified in the four-byte value field, followed by two zero bytes,
    // whatever the byte order.
    if (entry.type == 3) {
      u16(entry.value);
      u16(0);
    } else {
      u32(entry.value);
    }
  }
  u32(0);  // no IFD1
  return bytes;
}

Orientation read(const std::string& bytes) {
  return exifOrientation(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

constexpr Entry kMake{0x010F, 2, 6, 0x1A};  // ASCII, elsewhere
constexpr Entry kXResolution{0x011A, 5, 1, 0x30};

TEST(ExifOrientationTest, ReadsEachValueInEitherByteOrderWithOrWithoutThePrefix) {
  for (std::uint32_t value = 1; value <= 8; ++value) {
    for (const bool bigEndian : {false, true}) {
      const std::string bytes = tiff(bigEndian, {kMake, {0x0112, 3, 1, value}, kXResolution});
      EXPECT_EQ(read(bytes), static_cast<Orientation>(value)) << value << (bigEndian ? " MM" : " II");
      EXPECT_EQ(read(std::string("Exif\0\0", 6) + bytes), static_cast<Orientation>(value)) << value;
    }
  }
  EXPECT_EQ(read(tiff(true, {{0x0112, 3, 1, 6}}, 20)), Orientation::quarterClockwise) << "IFD0 further on";
}

TEST(ExifOrientationTest, AnythingItCannotReadStandsAsStored) {
  const std::string six = tiff(false, {kMake, {0x0112, 3, 1, 6}});
  std::string badMagic = six;
  // In "II" order byte 2 is the low byte of 42, so this turns the magic number into 43.
  badMagic[2] = 43;
  std::string ifdPastTheEnd = six;
  // Byte 4 is the low byte of the little-endian IFD0 offset, making it 0xF0 = 240, past the 38
  // bytes of six (8 header, 2 count, 24 for two entries, 4 link).
  ifdPastTheEnd[4] = static_cast<char>(0xF0);
  std::string manyEntries = tiff(false, {kMake});
  // The entry count becomes 100, though only one 12-byte entry follows it.
  manyEntries[8] = 100;
  // In the cut case, 8 + 2 + 12 + 6 keeps the header, the count and kMake, then stops inside the
  // orientation entry after its tag, its type and two bytes of its count.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"nothing", ""},
      {"the prefix alone", std::string("Exif\0\0", 6)},
      {"a header cut short", six.substr(0, 7)},
      {"another byte order mark", "IM" + six.substr(2)},
      {"not 42", badMagic},
      {"IFD0 past the end", ifdPastTheEnd},
      {"IFD0's entries cut short", six.substr(0, 8 + 2 + 12 + 6)},
      {"more entries than the bytes hold", manyEntries},
      {"no orientation entry", tiff(false, {kMake, kXResolution})},
      {"value 0", tiff(false, {{0x0112, 3, 1, 0}})},
      {"value 9", tiff(true, {{0x0112, 3, 1, 9}})},
      {"a LONG", tiff(false, {{0x0112, 4, 1, 6}})},
      {"two values", tiff(false, {{0x0112, 3, 2, 6}})},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(read(bytes), Orientation::normal) << name;
  }
}

}  // namespace
}  // namespace pixtile
