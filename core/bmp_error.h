// Why the BMP reader refused a file.
//
//   a check of the reader fails --BmpError(reason, facts)--> what(): the message a user
//                                                            sees in the error box
//                                --explanation()-----------> the reason in words,
//                                                            with a remedy where there is one
//
// Every refusal names the rule that fired (BmpReason) and carries the facts that
// explain it: how long the file is and how long it would have to be, the header's
// size, the value of the field that no picture has. The window shows the message
// (what()); the command-line converter adds the explanation. Both texts come from the
// message catalogue (messages.h), which names the format's headers and compressions by
// the numbers of bmp_format.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/error.h"

namespace pixtile {

enum class BmpReason {
  // cannotOpenMessage
  cannotOpen,      // the system refused to open it (osError)
  notRegularFile,  // a folder, a FIFO, a device
  // streamReadErrorMessage: the file ends at endsAt, before expected
  fileHeaderCut,      // inside the 14-byte file header
  bitmapHeaderCut,    // inside the bitmap header or the word that gives its size
  masksCut,           // inside the three colour masks
  paletteCut,         // inside the palette
  pixelDataPastEnd,   // before the pixel data even starts
  rowsCut,            // before the last of the uncompressed rows
  rleStreamTooShort,  // before even the longest runs could cover the picture
  rleStreamCut,       // while the run-length stream was being decoded
  fileShrank,         // shorter than it was when it was opened
  readFailed,         // the system failed a read (osError)
  // invalidBitmapMessage
  notBitmap,          // the first two bytes are not "BM"
  headerSizeUnknown,  // the bitmap header is neither 12 nor 40 bytes long
  planesNotOne,
  widthNotPositive,
  heightZero,
  heightOutOfRange,          // -2^31, whose magnitude is no 32-bit size
  compressionUnknown,        // none of uncompressed, RLE8, RLE4, bit fields
  depthUnknown,              // none of 1, 4, 8, 16, 24, 32
  depthUnfitForCompression,  // RLE8 that is not 8 bits, RLE4 not 4, bit fields not 16 or 32
  depthUnfitForCoreHeader,   // 16 or 32 bits in an OS/2 header
  rleTopDown,                // a run-length picture stored top to bottom
  pixelDataInsideHeaders,    // the pixel data would start before headersEnd
  // pictureTooLargeMessage
  rowTooWide,       // one decoded row would pass the readers' row limit
  pictureTooLarge,  // the decoded picture would pass the readers' picture limit
  // ioErrorMessage of the failed write (osError): the picture on standard input could
  // not be kept in a temporary file in folder
  spoolFailed,
  temporaryFolderUnusable,  // temporaryFolderMessage: no temporary file in folder (osError)
  standardInputFolder,      // standardInputFolderMessage: standard input is folder

};

// What the reader knew when it refused a file. Header words not read yet are zero.
struct BmpFacts {
  std::string path{};             // of a file that cannot be opened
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
  int osError = 0;       // the system's error; EISDIR for a folder that was given as a file
  std::string folder{};  // the temporary folder, or the folder standard input is
};

class BmpError : public Error {
public:
  // The message follows from the reason: the same words for every file refused by
  // rules of one kind, with the path of a file that cannot be opened (which path()
  // gives too) and the size of a picture too large.
  BmpError(BmpReason reason, BmpFacts facts);

  BmpReason reason() const noexcept { return reason_; }
  const BmpFacts& facts() const noexcept { return facts_; }

  // The reason in one or two sentences, and how to make a file the reader takes where
  // there is a way (bmpExplanation).
  std::string explanation() const override;
  std::string messageNaming(std::string_view shownPath) const override;

private:
  BmpReason reason_;
  BmpFacts facts_;
};

}  // namespace pixtile
