/*
 * Lets the picture pipeline read PNG files through libspng, one row at a time. openPng reads the
 * header once and checks the declared size against the limits. Each later readStored call starts a
 * fresh PngSession from the source's first byte and decodes every row, keeping only the requested
 * samples. PngSession holds the libspng context and its SourceStream, which readBytes feeds to
 * libspng. It also records whether the stream ran out and any exception the source threw, so that
 * check can turn a failed libspng call into the right PngError.
 */
#include "readers/png_picture.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <spng.h>

#include "readers/source_stream.h"

namespace pixtile {
namespace {

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// One decoding of the source from its first byte, and what stopped it.
struct PngSession {
  explicit PngSession(ByteSource& from) : stream(from) {}

  SourceStream stream;
  // spng_ctx_new can return null; readHeader turns that into std::bad_alloc before the context is
  // used.
  std::unique_ptr<spng_ctx, ContextFree> context{spng_ctx_new(0)};
  std::exception_ptr thrown;
  bool ended = false;
  spng_ihdr header{};
};

// libspng's read callback: exactly length bytes, or the stream's end. What the source
// throws is kept and thrown again once libspng has returned.
int readBytes(spng_ctx*, void* user, void* into, std::size_t length) {
  PngSession& session = *static_cast<PngSession*>(user);
  try {
    // Returning 0 tells libspng the buffer is full; a partial read is treated as the stream's end.
    if (session.stream.read(std::span(static_cast<std::uint8_t*>(into), length))) {
      return 0;
    }
    session.ended = true;
    return SPNG_IO_EOF;
  } catch (...) {
    // An exception must not unwind through libspng's C frames, so it is stored here and rethrown
    // by check.
    session.thrown = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

ReadFacts sizeFacts(const PngSession& session) {
  return {.width = session.header.width, .height = session.header.height};
}

// Throws for a libspng call that failed with error.
void check(PngSession& session, int error) {
  if (error == 0) {
    return;
  }
  // The order decides the reason reported. The source's own exception comes first, then a stream
  // that ran out, then libspng's code. A file cut short makes libspng fail with some error, and
  // checking the end first keeps that from being reported as damage.
  if (session.thrown) {
    std::rethrow_exception(session.thrown);
  }
  ReadFacts facts = sizeFacts(session);
  if (session.ended) {
    facts.endsAt = session.stream.position();
    throw PngError(PngReason::cutShort, std::move(facts));
  }
  if (error == SPNG_ECHUNK_LIMITS) {
    facts.limitBytes = kPngMetadataBytes;
    throw PngError(PngReason::metadataTooLarge, std::move(facts));
  }
  facts.detail = spng_strerror(error);
  throw PngError(PngReason::damaged, std::move(facts));
}

void readHeader(PngSession& session, const BmpLimits& limits) {
  if (!session.context) {
    throw std::bad_alloc();
  }
  spng_ctx* context = session.context.get();
  check(session, spng_set_png_stream(context, readBytes, &session));
  check(session, spng_set_chunk_limits(context, kPngMetadataBytes, kPngMetadataBytes));
  check(session, spng_get_ihdr(context, &session.header));
  // pastLimits counts four bytes a pixel, so a width of 1000 needs 4000 bytes a row.
  if (const auto past = pastLimits(session.header.width, session.header.height, limits)) {
    throw PngError(PngReason::tooLarge, *past);
  }
}

// Adam7's passes: the first column and the step between columns of each.
constexpr int kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
// For example, pass index 3 starts at column 2 with a step of 4, so it carries columns 2, 6, 10,
// and so on.
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

class PngPicture final : public PictureReader {
public:
  PngPicture(ByteSource& source, const BmpLimits& limits, const spng_ihdr& header)
      : PictureReader(PictureKind::png, static_cast<std::int32_t>(header.width),
                      static_cast<std::int32_t>(header.height), Orientation::normal),
        source_(source),
        limits_(limits) {}

private:
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    PngSession session(source_);
    readHeader(session, limits_);
    spng_ctx* context = session.context.get();
    // With RGBA8 every pixel takes four bytes, whatever the file's colour type, which is why line
    // holds width × 4 bytes. The progressive flag only sets up the decode; the rows come from
    // spng_decode_row below.
    check(session, spng_decode_image(context, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
    const bool interlaced = session.header.interlace_method != SPNG_INTERLACE_NONE;
    std::vector<std::uint8_t> line(std::size_t{session.header.width} * 4);
    int error = 0;
    do {
      spng_row_info info{};
      // The info is taken before decoding, so it describes the row that the next spng_decode_row
      // call fills.
      check(session, spng_get_row_info(context, &info));
      // SPNG_EOI comes back with the last row already decoded, so that row is still sampled before
      // the loop ends.
      error = spng_decode_row(context, line.data(), line.size());
      if (error != 0 && error != SPNG_EOI) {
        check(session, error);
      }
      const auto y = static_cast<std::int32_t>(info.row_num);
      // rows must be sorted ascending for lower_bound; of duplicate entries, only the first is
      // filled.
      const auto wanted = std::lower_bound(rows.begin(), rows.end(), y);
      if (wanted == rows.end() || *wanted != y) {
        continue;
      }
      const auto row = static_cast<std::size_t>(wanted - rows.begin());
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::int32_t x = columns[i];
        // In an interlaced file the same row comes back once in each pass that covers it, with
        // only that pass's columns fresh. Taking only those columns fills each sample exactly
        // once. For example, x = 5 in pass index 5 (first column 1, step 2) is taken because (5 −
        // 1) % 2 == 0.
        if (interlaced &&
            (x < kPassFirstColumn[info.pass] || (x - kPassFirstColumn[info.pass]) % kPassColumnStep[info.pass] != 0)) {
          continue;
        }
        const std::uint8_t* pixel = line.data() + static_cast<std::size_t>(x) * 4;
        // into is a grid of rows × columns in row-major order, with i indexing the requested
        // column.
        into.colours[row * columns.size() + i] = Colour::fromRgb(pixel[0], pixel[1], pixel[2]);
        into.alphas[row * columns.size() + i] = pixel[3];
      }
    } while (error != SPNG_EOI);
    // libspng takes a file whose end is cut off after the picture's data for whole; the
    // read callback knows better.
    const int trailing = spng_decode_chunks(context);
    // A zero result with the stream already ended is turned into SPNG_IO_EOF, so check reports the
    // file as cut short.
    check(session, trailing == 0 && session.ended ? SPNG_IO_EOF : trailing);
  }

  ByteSource& source_;
  BmpLimits limits_;
};

}  // namespace

ReasonWords wordsOf(PngReason reason) {
  using namespace reader_words;
  switch (reason) {
    case PngReason::cutShort:
      return {Refusal::cutShort, [](const ReadFacts& f) { return cutShortJapanese("PNG", f); },
              [](const ReadFacts& f) { return cutShortEnglish("PNG", f); }};
    case PngReason::damaged:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "PNG ファイルが壊れています" + saying("libspng", f) + "。元の画像から保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "the PNG file is damaged" + saying("libspng", f) + "; save the picture again from its original";
              }};
    case PngReason::tooLarge:
      return {Refusal::tooLarge, [](const ReadFacts& f) { return tooLargeJapanese("PNG", f); },
              [](const ReadFacts& f) { return tooLargeEnglish("PNG", f); }};
    case PngReason::metadataTooLarge:
      return {Refusal::tooLarge,
              [](const ReadFacts& f) {
                return "PNG の絵以外のデータ (テキスト、カラープロファイルなど) が上限の " + number(f.limitBytes) +
                       " バイトを超えます。それを除いて保存し直してください (例: convert in.png -strip out.png)。";
              },
              [](const ReadFacts& f) {
                return "the PNG's data besides its picture (text, colour profiles) passes the limit of " +
                       number(f.limitBytes) + " bytes; save it again without them (e.g. convert in.png -strip out.png)";
              }};
  }
  // A value outside the four enumerators ends up here, with no explanation functions.
  return {Refusal::invalid, nullptr, nullptr};
}

std::unique_ptr<PictureReader> openPng(ByteSource& source, const BmpLimits& limits) {
  PngSession session(source);
  readHeader(session, limits);
  // The session and its context are dropped here; readStored decodes again from byte zero.
  return std::make_unique<PngPicture>(source, limits, session.header);
}

}  // namespace pixtile
