// Why the BMP reader refused a file, and its words for it.
//
//   a check of the reader fails --BmpError(reason, facts)--> what(): the catalogue's
//                                message for the reason's Refusal (core/picture_error.h)
//                              --explanation()--> the reason in words, with a remedy
//                                                 where there is one
//
// Every refusal names the rule that fired (BmpReason) and carries the facts that
// explain it: how long the file is and how long it would have to be, the header's
// size, the value of the field that no picture has. Each reason's Refusal and its
// Japanese and English explanations stand side by side in one table (bmp_error.cpp),
// which names the format's headers and compressions by the numbers of bmp_format.h: a
// new refusal is a new reason and its entry there. The reasons are the format's only;
// a file that cannot be opened or read is the source's to refuse (system/).
#pragma once

#include <cstdint>
#include <string>

#include "core/picture_error.h"

namespace pixtile {

enum class BmpReason {
  // Refusal::cutShort: the file ends at endsAt, before expected
  fileHeaderCut,      // inside the 14-byte file header
  bitmapHeaderCut,    // inside the bitmap header or the word that gives its size
  masksCut,           // inside the three colour masks
  paletteCut,         // inside the palette
  pixelDataPastEnd,   // before the pixel data even starts
  rowsCut,            // before the last of the uncompressed rows
  rleStreamTooShort,  // before even the longest runs could cover the picture
  rleStreamCut,       // while the run-length stream was being decoded
  // Refusal::invalid
  notBitmap,          // the first two bytes are not "BM"
  headerSizeUnknown,  // the bitmap header is none of 12, 40, 52, 56, 108 and 124 bytes long
  planesNotOne,
  widthNotPositive,
  heightZero,
  heightOutOfRange,          // -2^31, whose magnitude is no 32-bit size
  compressionEmbedsPicture,  // BI_JPEG or BI_PNG: a JPEG or PNG file inside the BMP file
  compressionUnknown,        // none of uncompressed, RLE8, RLE4, bit fields (with or without alpha)
  depthUnknown,              // none of 1, 4, 8, 16, 24, 32
  depthUnfitForCompression,  // RLE8 that is not 8 bits, RLE4 not 4, bit fields not 16 or 32
  depthUnfitForCoreHeader,   // 16 or 32 bits in an OS/2 header
  rleTopDown,                // a run-length picture stored top to bottom
  pixelDataInsideHeaders,    // the pixel data would start before headersEnd
  // Refusal::tooLarge (bmp_limits.h)
  rowTooWide,       // one decoded row would pass the readers' row limit
  pictureTooLarge,  // the decoded picture would pass the readers' picture limit
  fileTooLong,      // the pixel data goes on past limitBytes, the most read of a file
};

// What the reader knew when it refused a file. Header words not read yet are zero.
struct BmpFacts {
  std::uint32_t headerBytes = 0;  // the bitmap header's size as the file gives it
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for rows stored top to bottom
  std::uint32_t planes = 0;
  std::uint32_t depth = 0;
  std::uint32_t compression = 0;
  std::uint64_t pixelOffset = 0;
  std::uint64_t headersEnd = 0;  // where the headers, masks and palette end, as far as read
  // For a file cut short: where its bytes end, and how long it would have to be at
  // least to go on.
  std::uint64_t endsAt = 0;
  std::uint64_t expected = 0;
  // For a picture too large: the bytes it would need decoded, and the limit it passes.
  std::uint64_t neededBytes = 0;
  std::uint64_t limitBytes = 0;
};

class BmpError : public PictureError {
public:
  // The message follows from the reason's Refusal: the same words for every file
  // refused by rules of one kind, with the size of a picture too large.
  BmpError(BmpReason reason, BmpFacts facts);

  BmpReason reason() const noexcept { return reason_; }
  const BmpFacts& facts() const noexcept { return facts_; }

  // The reason in one or two sentences, and how to make a file the reader takes where
  // there is a way; in Japanese they end with "。".
  std::string explanation() const override;

private:
  BmpReason reason_;
  BmpFacts facts_;
};

// The Refusal of a reason, as its table entry gives it.
Refusal refusalOf(BmpReason reason);

}  // namespace pixtile
