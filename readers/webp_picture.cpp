/*
 * Opens a WebP picture in two steps. It first reads the whole file into memory, once the RIFF
 * header's length and (if the first bytes hold it) the canvas size pass the limits. It then
 * demuxes the file to find the canvas, the first frame and that frame's EXIF orientation. openWebp
 * runs readFile, then firstFrame, and gives both to WebpPicture, which keeps the file because the
 * frame's bytes point into it. Each readStored call decodes that frame whole into RGBA and copies
 * out the requested canvas points, with transparent black outside the frame. libwebp statuses
 * become WebpError reasons through fail, and wordsOf gives each reason its Japanese and English
 * messages.
 */
#include "readers/webp_picture.h"

#include <algorithm>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "readers/exif_orientation.h"

namespace pixtile {
namespace {

// Bytes 4 to 7 hold the little-endian length of what follows them, so the file's length is that
// value plus 8, for the "RIFF" tag and the length field itself.
constexpr std::uint64_t kRiffHeaderBytes = 12;  // "RIFF", the length of what follows, "WEBP"
// Enough of the file for the canvas's size, whichever chunk comes first.
constexpr std::uint64_t kFeatureBytes = 64;

// Lets a unique_ptr free the demuxer with WebPDemuxDelete on every path out of firstFrame, the
// throws included.
struct DemuxDelete {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// Gives a message's detail for a libwebp status; a value the switch does not name gives an empty
// text.
std::string statusWords(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OK: return "OK";
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "suspended";
    case VP8_STATUS_USER_ABORT: return "aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough data";
  }
  return {};
}

// Running out of memory is rethrown as std::bad_alloc rather than as a format error. An
// unsupported feature becomes kindNotRead, and every other status is reported as damaged.
[[noreturn]] void fail(VP8StatusCode status, ReadFacts facts) {
  if (status == VP8_STATUS_OUT_OF_MEMORY) {
    throw std::bad_alloc();
  }
  facts.detail = statusWords(status);
  throw WebpError(status == VP8_STATUS_UNSUPPORTED_FEATURE ? WebpReason::kindNotRead : WebpReason::damaged,
                  std::move(facts));
}

// Little-endian: the bytes 01 02 00 00 give 0x0201, that is 513.
std::uint32_t u32At(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The whole file, once its first bytes show that it and its canvas are within the
// limits.
std::vector<std::uint8_t> readFile(ByteSource& source, const BmpLimits& limits) {
  // Asks for at most 64 bytes; a file shorter than the 12-byte RIFF header is cut short, reported
  // with the length it has.
  const std::uint64_t available = source.lengthUpTo(kFeatureBytes);
  if (available < kRiffHeaderBytes) {
    throw WebpError(WebpReason::cutShort, {.endsAt = available});
  }
  std::vector<std::uint8_t> head(static_cast<std::size_t>(available));
  source.readAt(0, head);
  WebPBitstreamFeatures features{};
  // OK means the canvas size was found and can be checked now. NOT_ENOUGH_DATA means 64 bytes did
  // not reach it, so the check waits for firstFrame, which tests the demuxer's canvas.
  const VP8StatusCode status = WebPGetFeatures(head.data(), head.size(), &features);
  if (status == VP8_STATUS_OK) {
    if (const auto past = pastLimits(features.width, features.height, limits)) {
      throw WebpError(WebpReason::tooLarge, *past);
    }
  } else if (status != VP8_STATUS_NOT_ENOUGH_DATA) {
    fail(status, {});
  }
  // Computed in 64 bits, so the largest field, 0xFFFFFFFF, plus 8 cannot wrap. A field of 1000
  // gives a file of 1008 bytes, checked against the limit before a buffer of that size is made.
  const std::uint64_t length = std::uint64_t{u32At(head.data() + 4)} + 8;
  if (length > limits.pictureBytes) {
    throw WebpError(WebpReason::fileTooLarge, {.neededBytes = length, .limitBytes = limits.pictureBytes});
  }
  // Fewer bytes than the header promises means the file is cut short. Bytes past that length are
  // never read.
  const std::uint64_t present = source.lengthUpTo(length);
  if (present < length) {
    throw WebpError(WebpReason::cutShort, {.endsAt = present});
  }
  std::vector<std::uint8_t> file(static_cast<std::size_t>(length));
  const ByteRange range{.offset = 0, .count = length};
  // Announces the whole file as the one range to be read before the single readAt that fetches it.
  source.willRead(std::span(&range, 1));
  source.readAt(0, file);
  return file;
}

// The file's canvas and its first frame, as the demuxer finds them.
struct FirstFrame {
  std::int32_t canvasWidth = 0;
  std::int32_t canvasHeight = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  WebPData bytes{};  // inside the file
  Orientation orientation = Orientation::normal;
};

// When WebPDemux refuses the file, WebPGetFeatures is asked for a more telling status. If it finds
// nothing wrong, the refusal is still reported as a bitstream error.
FirstFrame firstFrame(const std::vector<std::uint8_t>& file, const BmpLimits& limits) {
  const WebPData data{file.data(), file.size()};
  const std::unique_ptr<WebPDemuxer, DemuxDelete> demuxer(WebPDemux(&data));
  if (!demuxer) {
    WebPBitstreamFeatures features{};
    const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
    fail(status == VP8_STATUS_OK ? VP8_STATUS_BITSTREAM_ERROR : status, {});
  }
  FirstFrame first;
  first.canvasWidth = static_cast<std::int32_t>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
  first.canvasHeight = static_cast<std::int32_t>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
  const ReadFacts size{.width = first.canvasWidth, .height = first.canvasHeight};
  // Checked again here because readFile may not have reached the canvas size within its first 64
  // bytes.
  if (const auto past = pastLimits(first.canvasWidth, first.canvasHeight, limits)) {
    throw WebpError(WebpReason::tooLarge, *past);
  }
  WebPIterator frame{};
  // Frames are numbered from 1; an animation without any has nothing to show and is refused, with
  // the canvas size as its facts.
  if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame)) {
    throw WebpError(WebpReason::noFrame, size);
  }
  first.left = frame.x_offset;
  first.top = frame.y_offset;
  first.width = frame.width;
  first.height = frame.height;
  // The fragment points into the held file, not into the iterator or the demuxer, so it stays
  // valid after both are released, as long as the file's buffer lives.
  first.bytes = frame.fragment;
  WebPDemuxReleaseIterator(&frame);
  WebPChunkIterator exif{};
  // Only the first EXIF chunk is read; without one the orientation stays normal. The chunk
  // iterator is released only when a chunk was found.
  if (WebPDemuxGetChunk(demuxer.get(), "EXIF", 1, &exif)) {
    first.orientation = exifOrientation(std::span(exif.chunk.bytes, exif.chunk.size));
    WebPDemuxReleaseChunkIterator(&exif);
  }
  return first;
}

// The size given to PictureReader is the canvas's, not the first frame's, which may be smaller and
// offset within it.
class WebpPicture final : public PictureReader {
public:
  // The vector is moved in, which keeps its buffer, so first.bytes still points at the right
  // bytes.
  WebpPicture(std::vector<std::uint8_t> file, const FirstFrame& first)
      : PictureReader(PictureKind::webp, first.canvasWidth, first.canvasHeight, first.orientation),
        file_(std::move(file)),
        first_(first) {}

private:
  // Each call decodes the whole first frame again into a buffer of width times 4 bytes per row;
  // nothing decoded is kept between calls.
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    const std::size_t stride = static_cast<std::size_t>(first_.width) * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(first_.height));
    WebPDecoderConfig config{};
    if (!WebPInitDecoderConfig(&config)) {
      fail(VP8_STATUS_INVALID_PARAM, {});
    }
    // Four bytes per pixel, red, green, blue and alpha, not premultiplied, written straight into
    // pixels (external memory). WebPFreeDecBuffer then leaves that buffer alone, and it runs
    // before the status check so the decoder's own memory is freed on failure too.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode status = WebPDecode(first_.bytes.bytes, first_.bytes.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
      fail(status, {.width = first_.canvasWidth, .height = first_.canvasHeight});
    }
    // Samples are stored row by row: with 3 columns, sample (1, 2) is at 5. Rows and columns are
    // canvas coordinates, moved by the frame's offset: with a frame at left 10, column 12 reads
    // the frame's x 2.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::int32_t y = rows[i] - first_.top;
      for (std::size_t j = 0; j < columns.size(); ++j) {
        const std::int32_t x = columns[j] - first_.left;
        const std::size_t at = i * columns.size() + j;
        // A canvas point that the frame does not cover is transparent black.
        if (y < 0 || y >= first_.height || x < 0 || x >= first_.width) {
          into.colours[at] = Colour(0);
          into.alphas[at] = 0;
          continue;
        }
        const std::uint8_t* pixel =
            pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
        into.colours[at] = Colour::fromRgb(pixel[0], pixel[1], pixel[2]);
        into.alphas[at] = pixel[3];
      }
    }
  }

  std::vector<std::uint8_t> file_;
  FirstFrame first_;  // its bytes inside file_
};

}  // namespace

// Each reason gives a Refusal kind and two message builders, Japanese then English, fed with the
// ReadFacts thrown alongside it. damaged and kindNotRead add libwebp's status words through
// saying.
ReasonWords wordsOf(WebpReason reason) {
  using namespace reader_words;
  switch (reason) {
    case WebpReason::cutShort:
      return {Refusal::cutShort, [](const ReadFacts& f) { return cutShortJapanese("WebP", f); },
              [](const ReadFacts& f) { return cutShortEnglish("WebP", f); }};
    case WebpReason::damaged:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "WebP ファイルが壊れています" + saying("libwebp", f) + "。元の画像から保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "the WebP file is damaged" + saying("libwebp", f) + "; save the picture again from its original";
              }};
    case WebpReason::kindNotRead:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "この WebP には読めない機能が使われています" + saying("libwebp", f) +
                       "。PNG で保存し直してください (例: dwebp in.webp -o out.png)。";
              },
              [](const ReadFacts& f) {
                return "this WebP uses a feature that cannot be read" + saying("libwebp", f) +
                       "; save it again as PNG (e.g. dwebp in.webp -o out.png)";
              }};
    case WebpReason::noFrame:
      return {Refusal::invalid,
              [](const ReadFacts&) {
                return std::string(
                    "WebP のアニメーションにフレームが一つもありません。絵のある WebP か PNG で保存し直してください。");
              },
              [](const ReadFacts&) {
                return std::string(
                    "the WebP animation holds no frame, so there is no picture to show; save the "
                    "picture again as a WebP with a frame, or as PNG");
              }};
    case WebpReason::tooLarge:
      return {Refusal::tooLarge, [](const ReadFacts& f) { return tooLargeJapanese("WebP", f); },
              [](const ReadFacts& f) { return tooLargeEnglish("WebP", f); }};
    // neededBytes and limitBytes are the ones readFile sets when the RIFF length passes the
    // picture limit.
    case WebpReason::fileTooLarge:
      return {Refusal::tooLarge,
              [](const ReadFacts& f) {
                return "WebP ファイルは読むときにまるごと持つので、" + number(f.neededBytes) + " バイトは上限の " +
                       number(f.limitBytes) + " バイトを超えます。小さくして保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "a WebP file is held whole while it is read, and " + number(f.neededBytes) +
                       " bytes pass the limit of " + number(f.limitBytes) + "; save it again smaller";
              }};
  }
  // Reached only for a value outside the enumeration, with no message builders.
  return {Refusal::invalid, nullptr, nullptr};
}

// The order matters. readFile checks the sizes before the file is held whole, firstFrame needs the
// held bytes, and the file is moved into the reader only after firstFrame has pointed into it.
std::unique_ptr<PictureReader> openWebp(ByteSource& source, const BmpLimits& limits) {
  std::vector<std::uint8_t> file = readFile(source, limits);
  const FirstFrame first = firstFrame(file, limits);
  return std::make_unique<WebpPicture>(std::move(file), first);
}

}  // namespace pixtile
