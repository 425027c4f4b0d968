// Reading a picture of any kind the tool reads, for untrusted input: one interface for
// every format, the decoder picked by the file's first bytes, never by its name.
//
//   ByteSource (core/byte_source.h)
//     --openPicture--> the first bytes say which:  "BM" BMP         (bmp_picture.h)
//                                                  PNG's signature  (png_picture.h)
//                                                  FF D8 FF JPEG    (jpeg_picture.h)
//                                                  "GIF87a"/"GIF89a" GIF (gif_picture.h)
//                                                  "RIFF....WEBP"   WebP (webp_picture.h)
//                      that reader checks the file's headers and its declared size
//                      against the limits (bmp/bmp_limits.h), and reads its
//                      orientation (exif_orientation.h)
//     = PictureReader: width() x height(), the size as the picture is meant to stand
//         --readSamples(ys, xs)--> the colours and alphas at the crossings of rows ys
//             and columns xs of the picture as it stands, read and decoded as far as
//             those need and no further (each decoder: its header says how)
//
// A refusal is the format's FormatError (reader_error.h), a PictureError with the
// catalogue's message and an explanation of its own; BMP's is the BMP reader's
// BmpError. Anything no reader knows is refused as invalid, with an explanation that
// names the kinds read; a file that ends inside a signature, or before the 14 bytes
// of a BMP file header, is refused as cut short by the reader it begins. A 0-byte file
// is the empty 0 x 0 picture.
//
// Colours are the picture's own (no gamma, chromaticity or ICC correction); a pixel's
// alpha is 0 (transparent) to 255 (opaque), 255 where the format has none. Showing a
// pixel that is not opaque is the page's business (core/alpha.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp/bmp_limits.h"
#include "core/byte_source.h"
#include "core/colour.h"
#include "readers/orientation.h"
#include "readers/reader_error.h"

namespace pixtile {

enum class PictureKind { bmp, png, jpeg, gif, webp };

// "BMP", "PNG", "JPEG", "GIF", "WebP": the format's own name, in both languages.
std::string_view kindName(PictureKind kind);

// The samples of a grid: rows of colours and their alphas, one of each for a pixel.
struct SampledPixels {
  std::vector<Colour> colours;
  std::vector<std::uint8_t> alphas;
};

class PictureReader {
public:
  virtual ~PictureReader() = default;
  PictureReader(const PictureReader&) = delete;
  PictureReader& operator=(const PictureReader&) = delete;

  PictureKind kind() const { return kind_; }
  // The picture's size as it is meant to stand; 0 x 0 for an empty file.
  std::int32_t width() const;
  std::int32_t height() const;
  Orientation orientation() const { return orientation_; }

  // The pixels at the crossings of rows ys and columns xs of the picture as it stands,
  // each given in ascending order without repeats and inside the picture (else
  // std::invalid_argument): ys.size() rows of xs.size(), in the order given. Every call
  // reads the picture anew. Throws the format's refusal when the pixel data is cut
  // short or damaged, and the source's own Error when it cannot be read.
  SampledPixels readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs);

protected:
  PictureReader(PictureKind kind, std::int32_t storedWidth, std::int32_t storedHeight, Orientation orientation);

  // The pixels at rows x columns of the picture as stored, both ascending and inside
  // it, into into.colours and into.alphas, row by row; both hold their count already,
  // the alphas 255.
  virtual void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                          SampledPixels& into) = 0;

private:
  PictureKind kind_;
  std::int32_t storedWidth_;
  std::int32_t storedHeight_;
  Orientation orientation_;
};

// The kind whose signature the first bytes of a file begin (all of them, for a file
// shorter than the signature): the reader openPicture picks for a file that begins
// with them. None when they begin no kind's. An empty file is a BMP (the empty
// picture). The web page lists the files it shows by this.
std::optional<PictureKind> pictureKindOf(std::span<const std::uint8_t> first);

// Why no reader takes a file.
enum class PictureReason {
  notPicture,  // its first bytes are none of the kinds read
};
ReasonWords wordsOf(PictureReason reason);
using PictureKindError = FormatError<PictureReason>;

// Opens the picture the source holds, with the reader its first bytes pick, which reads
// and checks its headers. Throws that reader's refusal, PictureKindError for anything
// else, and the source's own Error.
std::unique_ptr<PictureReader> openPicture(ByteSource& source, const BmpLimits& limits = {});

}  // namespace pixtile
