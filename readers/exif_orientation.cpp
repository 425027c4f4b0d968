/*
 * Finds the Orientation entry in an EXIF block's first IFD. TiffBytes reads 16- and 32-bit values
 * in the byte order the header names, and exifOrientation checks every offset with holds() before
 * reading at it, answering Orientation::normal at the first thing it cannot read.
 */
#include "readers/exif_orientation.h"

#include <cstring>

namespace pixtile {
namespace {

constexpr std::uint8_t kExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

class TiffBytes {
public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  // Whether count bytes lie inside at offset, without overflow.
  bool holds(std::uint64_t offset, std::uint64_t count) const {
    // Compares count with the room left after offset instead of adding the two, so no sum can
    // wrap; e.g. 10 bytes, offset 8, count 4: 4 > 2, refused.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // At offsets that holds() has checked.
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bigEndian_ ? bytes_[at] << 8 | bytes_[at + 1] : bytes_[at + 1] << 8 | bytes_[at]);
  }
  std::uint32_t u32(std::size_t at) const {
    const std::uint32_t high = u16(at);
    const std::uint32_t low = u16(at + 2);
    // The halves follow the byte order too: in little-endian the half at at is the low one, so
    // bytes b0 b1 b2 b3 give b3b2b1b0.
    return bigEndian_ ? high << 16 | low : low << 16 | high;
  }

private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

}  // namespace

Orientation exifOrientation(std::span<const std::uint8_t> exif) {
  if (exif.size() >= sizeof kExifPrefix && std::memcmp(exif.data(), kExifPrefix, sizeof kExifPrefix) == 0) {
    exif = exif.subspan(sizeof kExifPrefix);
  }
  // Eight bytes cover the byte order mark, the 42 and IFD0's offset, so the reads up to u32(4)
  // need no holds() check.
  if (exif.size() < 8) {
    return Orientation::normal;
  }
  bool bigEndian = false;
  if (exif[0] == 'M' && exif[1] == 'M') {
    bigEndian = true;
  } else if (exif[0] != 'I' || exif[1] != 'I') {
    return Orientation::normal;
  }
  const TiffBytes tiff(exif, bigEndian);
  if (tiff.u16(2) != 42) {
    return Orientation::normal;
  }
  // Kept in 64 bits so that ifd + 2 + i * 12 cannot overflow for any 32-bit offset and 16-bit
  // count.
  const std::uint64_t ifd = tiff.u32(4);
  if (!tiff.holds(ifd, 2)) {
    return Orientation::normal;
  }
  const std::uint16_t entries = tiff.u16(static_cast<std::size_t>(ifd));
  // The first entry with the Orientation tag decides; a malformed one gives normal without looking
  // at later entries.
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = ifd + 2 + std::uint64_t{i} * kEntryBytes;
    if (!tiff.holds(entry, kEntryBytes)) {
      return Orientation::normal;
    }
    const auto at = static_cast<std::size_t>(entry);
    if (tiff.u16(at) != kOrientationTag) {
      continue;
    }
    // A SHORT's value stands in the first two bytes of the entry's value field.
    const std::uint16_t value = tiff.u16(at + 8);
    // The count must be exactly 1, and only values 1 to 8 are ever cast into Orientation.
    if (tiff.u16(at + 2) != kShortType || tiff.u32(at + 4) != 1 || value < 1 || value > 8) {
      return Orientation::normal;
    }
    return static_cast<Orientation>(value);
  }
  return Orientation::normal;
}

}  // namespace pixtile
