#include "bmp/bmp_headers.h"

#include <algorithm>
#include <limits>
#include <span>

#include "bmp/bmp_format.h"

namespace pixtile {
namespace {

using namespace bmp_format;

// A run covers at most 255 pixels with 2 bytes of stream. A compressed picture with
// more pixels than 128 per byte of its stream could only be made of jumps and early
// ends; such a tiny file claiming a huge picture is refused before anything is decoded.
constexpr std::uint64_t kMaxRlePixelsPerByte = 128;

constexpr std::uint64_t kTooLarge = std::numeric_limits<std::uint64_t>::max();

// Sums and products of sizes; one that does not fit in 64 bits is larger than any file.
std::uint64_t sum(std::uint64_t a, std::uint64_t b) {
  std::uint64_t result = 0;
  return __builtin_add_overflow(a, b, &result) ? kTooLarge : result;
}

std::uint64_t product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t result = 0;
  return __builtin_mul_overflow(a, b, &result) ? kTooLarge : result;
}

bool knownDepth(std::uint16_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

bool knownHeader(std::uint32_t bytes) {
  return bytes == kCoreHeaderBytes || bytes == kInfoHeaderBytes || bytes == kV2InfoHeaderBytes ||
         bytes == kV3InfoHeaderBytes || bytes == kV4HeaderBytes || bytes == kV5HeaderBytes;
}

BmpCompression compressionOf(std::uint32_t compression) {
  switch (compression) {
    case kBiRle8: return BmpCompression::rle8;
    case kBiRle4: return BmpCompression::rle4;
    case kBiBitfields:
    case kBiAlphaBitfields: return BmpCompression::bitfields;
    default: return BmpCompression::none;
  }
}

// What a failed check found, beside the header's words.
struct Found {
  std::uint64_t endsAt = 0;
  std::uint64_t expected = 0;
  std::uint64_t neededBytes = 0;
  std::uint64_t limitBytes = 0;
};

// The headers read step by step, in the order the file holds them. Each step reads
// its bytes only once they are known to be in the file, so that a short file fails at
// the piece it cuts and nothing is sized from a word before that word has been checked
// against the file's length.
class HeaderReader {
public:
  explicit HeaderReader(ByteSource& source) : source_(source) {}

  BmpLayout read(const BmpLimits& limits) {
    BmpLayout layout = readHeadersAndPalette();
    if (layout.pixelOffset < headersEnd_) {
      refuse(BmpReason::pixelDataInsideHeaders);
    }
    checkLimits(layout, limits);
    layout.fileBytes = limits.fileBytes;
    checkPixelData(layout);
    return layout;
  }

private:
  // Everything before the pixel data, read and checked in the file's order.
  BmpLayout readHeadersAndPalette() {
    readFileHeader();
    readBitmapHeader();
    checkBitmapHeader();
    BmpLayout layout = layoutOfHeader();
    readMasks(layout);
    readPalette(layout);
    return layout;
  }

  // The one way the headers refuse a file: its reason, with the header's words and
  // where the headers end as far as they have been read, and what the check found.
  [[noreturn]] void refuse(BmpReason reason, const Found& found = {}) const {
    BmpFacts facts = factsOf(header_);
    facts.headersEnd = headersEnd_;
    facts.endsAt = found.endsAt;
    facts.expected = found.expected;
    facts.neededBytes = found.neededBytes;
    facts.limitBytes = found.limitBytes;
    throw BmpError(reason, facts);
  }

  // Reads count bytes at offset into into, or refuses the file for reason when it ends
  // before them.
  void read(std::uint64_t offset, std::uint8_t* into, std::uint64_t count, BmpReason reason) const {
    const std::uint64_t end = sum(offset, count);
    if (const std::uint64_t length = source_.lengthUpTo(end); length < end) {
      refuse(reason, {.endsAt = length, .expected = end});
    }
    source_.readAt(offset, std::span(into, static_cast<std::size_t>(count)));
  }

  void readFileHeader() {
    std::array<std::uint8_t, kFileHeaderBytes> bytes{};
    read(0, bytes.data(), bytes.size(), BmpReason::fileHeaderCut);
    if (bytes[0] != 'B' || bytes[1] != 'M') {
      refuse(BmpReason::notBitmap);
    }
    header_.pixelOffset = u32At(&bytes[kPixelOffsetAt]);
    headersEnd_ = kFileHeaderBytes;
  }

  // The header's size comes first, and says how much more of it there is. A newer
  // header is read whole, so that a file cut inside it is cut short; its words past the
  // 40-byte header's are masks (readMasks) or the colour space, which is not applied.
  void readBitmapHeader() {
    read(kFileHeaderBytes, headerBytes_.data(), 4, BmpReason::bitmapHeaderCut);
    header_.headerBytes = u32At(headerBytes_.data());
    if (!knownHeader(header_.headerBytes)) {
      refuse(BmpReason::headerSizeUnknown);
    }
    read(kFileHeaderBytes + 4, &headerBytes_[4], header_.headerBytes - 4, BmpReason::bitmapHeaderCut);
    const std::uint8_t* info = headerBytes_.data();
    if (header_.headerBytes == kCoreHeaderBytes) {
      header_.width = u16At(info + 4);
      header_.height = u16At(info + 6);
      header_.planes = u16At(info + 8);
      header_.depth = u16At(info + 10);
    } else {
      header_.width = static_cast<std::int32_t>(u32At(info + 4));
      header_.height = static_cast<std::int32_t>(u32At(info + 8));
      header_.planes = u16At(info + 12);
      header_.depth = u16At(info + 14);
      header_.compression = u32At(info + 16);
      header_.colourCount = u32At(info + 32);
    }
    headersEnd_ += header_.headerBytes;
  }

  // Refuses a header that describes no picture the reader knows, in this order: planes,
  // width, height, compression (a JPEG or PNG inside the file for one), depth, the depth
  // against the compression and the header kind, and the row order of a run-length
  // picture.
  void checkBitmapHeader() const {
    const BitmapHeader& h = header_;
    if (h.planes != 1) {
      refuse(BmpReason::planesNotOne);
    }
    if (h.width <= 0) {
      refuse(BmpReason::widthNotPositive);
    }
    if (h.height == 0) {
      refuse(BmpReason::heightZero);
    }
    // The magnitude of INT32_MIN is no int32 and no picture.
    if (h.height == std::numeric_limits<std::int32_t>::min()) {
      refuse(BmpReason::heightOutOfRange);
    }
    if (h.compression == kBiJpeg || h.compression == kBiPng) {
      refuse(BmpReason::compressionEmbedsPicture);
    }
    if (h.compression > kBiAlphaBitfields) {
      refuse(BmpReason::compressionUnknown);
    }
    if (!knownDepth(h.depth)) {
      refuse(BmpReason::depthUnknown);
    }
    const bool fits = h.compression == kBiRle8     ? h.depth == 8
                      : h.compression == kBiRle4   ? h.depth == 4
                      : isBitFields(h.compression) ? h.depth == 16 || h.depth == 32
                                                   : true;
    if (!fits) {
      refuse(BmpReason::depthUnfitForCompression);
    }
    // The OS/2 header knows no 16- or 32-bit pixels.
    if (h.headerBytes == kCoreHeaderBytes && (h.depth == 16 || h.depth == 32)) {
      refuse(BmpReason::depthUnfitForCoreHeader);
    }
    // Compressed pictures are stored bottom-up only; a negative height there is no
    // picture the format defines.
    if (isRunLength(h.compression) && h.height < 0) {
      refuse(BmpReason::rleTopDown);
    }
  }

  BmpLayout layoutOfHeader() const {
    BmpLayout layout;
    layout.header = header_;
    layout.width = header_.width;
    layout.topDown = header_.height < 0;
    layout.height = layout.topDown ? -header_.height : header_.height;
    layout.depth = header_.depth;
    layout.compression = compressionOf(header_.compression);
    layout.pixelOffset = header_.pixelOffset;
    return layout;
  }

  // The file's bit fields from byte 54 on (bmp_format.h): those the header holds, then
  // those it does not, after it; or 5-5-5 for 16 bits without them. BI_BITFIELDS has
  // three, and an alpha mask where the header holds a fourth; BI_ALPHABITFIELDS four.
  void readMasks(BmpLayout& layout) {
    if (layout.compression == BmpCompression::bitfields) {
      const std::uint32_t inHeader = (header_.headerBytes - kInfoHeaderBytes) / kMaskBytes;
      const std::uint32_t count = header_.compression == kBiAlphaBitfields ? 4 : std::clamp(inHeader, 3u, 4u);
      const std::uint32_t after = count - std::min(inHeader, count);
      if (after > 0) {
        read(headersEnd_, &headerBytes_[header_.headerBytes], after * kMaskBytes, BmpReason::masksCut);
      }
      layout.masked = true;
      for (std::uint32_t i = 0; i < count; ++i) {
        layout.masks[i] = u32At(&headerBytes_[kInfoHeaderBytes + kMaskBytes * i]);
      }
      headersEnd_ += after * kMaskBytes;
    } else if (layout.depth == 16) {
      layout.masked = true;
      layout.masks = {0x7C00, 0x03E0, 0x001F};
    }
  }

  void readPalette(BmpLayout& layout) {
    if (layout.depth > 8) {
      return;
    }
    // A count of zero means a full palette; entries past 2^depth could never be
    // indexed, so a larger count reads as a full palette too.
    const std::uint32_t fullCount = 1u << layout.depth;
    const std::uint32_t count =
        header_.colourCount == 0 || header_.colourCount > fullCount ? fullCount : header_.colourCount;
    const std::size_t entryBytes = header_.headerBytes == kCoreHeaderBytes ? 3 : 4;
    std::array<std::uint8_t, 256 * 4> entries{};
    read(headersEnd_, entries.data(), count * entryBytes, BmpReason::paletteCut);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = &entries[i * entryBytes];
      layout.palette[i] = Colour::fromRgb(entry[2], entry[1], entry[0]);
    }
    headersEnd_ += count * entryBytes;
  }

  // The file holds the pixel data, and within the file limit: every uncompressed row,
  // or enough stream that its runs could cover the picture. Only now is the source
  // asked to reach the pixel data, and never past the limit: a source that ends before
  // is cut short, one that goes on to the limit without holding it all is too long.
  void checkPixelData(BmpLayout& layout) const {
    const std::uint64_t width = static_cast<std::uint64_t>(layout.width);
    const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
    std::uint64_t dataEnd = 0;
    if (layout.runLengths()) {
      dataEnd = sum(layout.pixelOffset, (product(width, height) + kMaxRlePixelsPerByte - 1) / kMaxRlePixelsPerByte);
    } else {
      layout.rowBytes = product(sum(product(width, layout.depth), 31) / 32, 4);
      dataEnd = sum(layout.pixelOffset, product(layout.rowBytes, height));
    }
    const std::uint64_t reach = std::min(dataEnd, layout.fileBytes);
    const std::uint64_t length = source_.lengthUpTo(reach);
    if (layout.pixelOffset > length) {
      refuse(BmpReason::pixelDataPastEnd, {.endsAt = length, .expected = dataEnd});
    }
    if (reach > length) {
      refuse(layout.runLengths() ? BmpReason::rleStreamTooShort : BmpReason::rowsCut,
             {.endsAt = length, .expected = dataEnd});
    }
    if (dataEnd > reach) {
      refuse(BmpReason::fileTooLong, {.neededBytes = dataEnd, .limitBytes = layout.fileBytes});
    }
  }

  // The row first: one wider than a decoder may hold is refused as that, whatever the
  // picture's height.
  void checkLimits(const BmpLayout& layout, const BmpLimits& limits) const {
    const std::uint64_t rowBytes = product(static_cast<std::uint64_t>(layout.width), sizeof(Colour));
    if (rowBytes > limits.rowBytes) {
      refuse(BmpReason::rowTooWide, {.neededBytes = rowBytes, .limitBytes = limits.rowBytes});
    }
    const std::uint64_t pictureBytes = product(rowBytes, static_cast<std::uint64_t>(layout.height));
    if (pictureBytes > limits.pictureBytes) {
      refuse(BmpReason::pictureTooLarge, {.neededBytes = pictureBytes, .limitBytes = limits.pictureBytes});
    }
  }

  ByteSource& source_;
  BitmapHeader header_;
  // The bitmap header's bytes as read, and room after the 40-byte one for the masks
  // that follow it.
  std::array<std::uint8_t, kV5HeaderBytes> headerBytes_{};
  std::uint64_t headersEnd_ = 0;  // where the headers read so far end
};

}  // namespace

BmpFacts factsOf(const BitmapHeader& header) {
  return {.headerBytes = header.headerBytes,
          .width = header.width,
          .height = header.height,
          .planes = header.planes,
          .depth = header.depth,
          .compression = header.compression,
          .pixelOffset = header.pixelOffset};
}

BmpLayout readBmpHeaders(ByteSource& source, const BmpLimits& limits) {
  if (source.lengthUpTo(1) == 0) {
    return {};
  }
  return HeaderReader(source).read(limits);
}

}  // namespace pixtile
