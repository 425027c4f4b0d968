#include "bmp/bmp_headers.h"

#include <limits>

namespace pixtile {
namespace {

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint64_t kMaskBytes = 12;

constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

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

std::uint16_t u16At(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

std::uint32_t u32At(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool knownDepth(std::uint16_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Reads the file's bytes in pieces, each only once it is known to be in the file, so
// that a short file fails at the piece it cuts and nothing is sized from a word before
// that word has been checked against the file's length.
class HeaderReader {
public:
  explicit HeaderReader(const BmpFile& file) : file_(file) {}

  // Reads count bytes at offset into into, or refuses the file for reason when it ends
  // before them.
  void read(std::uint64_t offset, std::uint8_t* into, std::uint64_t count, BmpReason reason, BmpFacts facts) const {
    const std::uint64_t end = sum(offset, count);
    if (file_.length() < end) {
      facts.endsAt = file_.length();
      facts.expected = end;
      throw BmpError(reason, facts);
    }
    file_.readAt(offset, into, static_cast<std::size_t>(count));
  }

private:
  const BmpFile& file_;
};

BmpCompression compressionOf(std::uint32_t compression) {
  switch (compression) {
    case kBiRle8: return BmpCompression::rle8;
    case kBiRle4: return BmpCompression::rle4;
    case kBiBitfields: return BmpCompression::bitfields;
    default: return BmpCompression::none;
  }
}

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

void checkBitmapHeader(const BitmapHeader& header) {
  const auto refuse = [&](BmpReason reason) { throw BmpError(reason, factsOf(header)); };
  if (header.planes != 1) {
    refuse(BmpReason::planesNotOne);
  }
  if (header.width <= 0) {
    refuse(BmpReason::widthNotPositive);
  }
  if (header.height == 0) {
    refuse(BmpReason::heightZero);
  }
  // The magnitude of INT32_MIN is no int32 and no picture.
  if (header.height == std::numeric_limits<std::int32_t>::min()) {
    refuse(BmpReason::heightOutOfRange);
  }
  if (header.compression > kBiBitfields) {
    refuse(BmpReason::compressionUnknown);
  }
  if (!knownDepth(header.depth)) {
    refuse(BmpReason::depthUnknown);
  }
  const bool fits = header.compression == kBiRle8       ? header.depth == 8
                    : header.compression == kBiRle4     ? header.depth == 4
                    : header.compression == kBiBitfields ? header.depth == 16 || header.depth == 32
                                                         : true;
  if (!fits) {
    refuse(BmpReason::depthUnfitForCompression);
  }
  // The OS/2 header knows no 16- or 32-bit pixels.
  if (header.headerBytes == kCoreHeaderBytes && (header.depth == 16 || header.depth == 32)) {
    refuse(BmpReason::depthUnfitForCoreHeader);
  }
  // Compressed pictures are stored bottom-up only; a negative height there is no
  // picture the format defines.
  if ((header.compression == kBiRle8 || header.compression == kBiRle4) && header.height < 0) {
    refuse(BmpReason::rleTopDown);
  }
}

BmpLayout readBmpHeaders(const BmpFile& file) {
  BmpLayout layout;
  const std::uint64_t length = file.length();
  if (length == 0) {
    return layout;
  }
  const HeaderReader reader(file);
  BitmapHeader header;
  std::array<std::uint8_t, kFileHeaderBytes + kInfoHeaderBytes> bytes{};
  reader.read(0, bytes.data(), kFileHeaderBytes, BmpReason::fileHeaderCut, {});
  if (bytes[0] != 'B' || bytes[1] != 'M') {
    throw BmpError(BmpReason::notBitmap, {});
  }
  header.pixelOffset = u32At(&bytes[10]);
  reader.read(kFileHeaderBytes, &bytes[kFileHeaderBytes], 4, BmpReason::bitmapHeaderCut, factsOf(header));
  header.headerBytes = u32At(&bytes[kFileHeaderBytes]);
  if (header.headerBytes != kCoreHeaderBytes && header.headerBytes != kInfoHeaderBytes) {
    throw BmpError(BmpReason::headerSizeUnknown, factsOf(header));
  }
  reader.read(kFileHeaderBytes + 4, &bytes[kFileHeaderBytes + 4], header.headerBytes - 4, BmpReason::bitmapHeaderCut,
              factsOf(header));

  const std::uint8_t* info = &bytes[kFileHeaderBytes];
  const bool core = header.headerBytes == kCoreHeaderBytes;
  if (core) {
    header.width = u16At(info + 4);
    header.height = u16At(info + 6);
    header.planes = u16At(info + 8);
    header.depth = u16At(info + 10);
  } else {
    header.width = static_cast<std::int32_t>(u32At(info + 4));
    header.height = static_cast<std::int32_t>(u32At(info + 8));
    header.planes = u16At(info + 12);
    header.depth = u16At(info + 14);
    header.compression = u32At(info + 16);
    header.colourCount = u32At(info + 32);
  }
  checkBitmapHeader(header);

  layout.header = header;
  layout.width = header.width;
  layout.topDown = header.height < 0;
  layout.height = layout.topDown ? -header.height : header.height;
  layout.depth = header.depth;
  layout.compression = compressionOf(header.compression);
  layout.pixelOffset = header.pixelOffset;
  const auto refuse = [&](BmpReason reason, std::uint64_t headersEnd, std::uint64_t expected) {
    BmpFacts facts = factsOf(header);
    facts.headersEnd = headersEnd;
    facts.endsAt = length;
    facts.expected = expected;
    throw BmpError(reason, facts);
  };

  std::uint64_t headersEnd = kFileHeaderBytes + header.headerBytes;
  if (layout.compression == BmpCompression::bitfields) {
    std::array<std::uint8_t, kMaskBytes> masks{};
    reader.read(headersEnd, masks.data(), kMaskBytes, BmpReason::masksCut, factsOf(header));
    layout.masked = true;
    for (std::size_t i = 0; i < 3; ++i) {
      layout.masks[i] = u32At(&masks[4 * i]);
    }
    headersEnd += kMaskBytes;
  } else if (layout.depth == 16) {
    layout.masked = true;
    layout.masks = {0x7C00, 0x03E0, 0x001F};
  }

  if (layout.depth <= 8) {
    // A count of zero means a full palette; entries past 2^depth could never be
    // indexed, so a larger count reads as a full palette too.
    const std::uint32_t fullCount = 1u << layout.depth;
    const std::uint32_t count =
        header.colourCount == 0 || header.colourCount > fullCount ? fullCount : header.colourCount;
    const std::uint64_t entryBytes = core ? 3 : 4;
    std::array<std::uint8_t, 256 * 4> entries{};
    reader.read(headersEnd, entries.data(), count * entryBytes, BmpReason::paletteCut, factsOf(header));
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = &entries[i * entryBytes];
      layout.palette[i] = Colour::fromRgb(entry[2], entry[1], entry[0]);
    }
    headersEnd += count * entryBytes;
  }

  // Pixel data that would overlap the headers or the palette is no picture.
  if (layout.pixelOffset < headersEnd) {
    refuse(BmpReason::pixelDataInsideHeaders, headersEnd, 0);
  }
  const bool runLengths = layout.compression == BmpCompression::rle8 || layout.compression == BmpCompression::rle4;
  const std::uint64_t pixels = product(static_cast<std::uint64_t>(layout.width), static_cast<std::uint64_t>(layout.height));
  std::uint64_t dataEnd = 0;
  if (runLengths) {
    dataEnd = sum(layout.pixelOffset, (pixels + kMaxRlePixelsPerByte - 1) / kMaxRlePixelsPerByte);
  } else {
    layout.rowBytes = product(sum(product(static_cast<std::uint64_t>(layout.width), layout.depth), 31) / 32, 4);
    dataEnd = sum(layout.pixelOffset, product(layout.rowBytes, static_cast<std::uint64_t>(layout.height)));
  }
  if (layout.pixelOffset > length) {
    refuse(BmpReason::pixelDataPastEnd, headersEnd, dataEnd);
  }
  if (dataEnd > length) {
    refuse(runLengths ? BmpReason::rleStreamTooShort : BmpReason::rowsCut, headersEnd, dataEnd);
  }
  // The file holds the picture it claims. A row is decoded whole when the caller
  // wants every column, 4 bytes a pixel whatever the depth: one wider than the largest
  // picture a bitmap may hold is refused before it is allocated.
  const std::uint64_t decodedRowBytes = product(static_cast<std::uint64_t>(layout.width), sizeof(Colour));
  if (decodedRowBytes > kMaxRowBytes) {
    BmpFacts facts = factsOf(header);
    facts.neededBytes = decodedRowBytes;
    facts.limitBytes = kMaxRowBytes;
    throw BmpError(BmpReason::rowTooWide, facts);
  }
  return layout;
}

}  // namespace pixtile
