/*
 * Reads the first frame of a GIF through giflib and offers it as a PictureReader. openGif decodes
 * once up to the first frame's image descriptor to learn the picture's size and to check the
 * limits and colour table. Each readStored then opens a new GifSession, repeats that walk and
 * decodes the frame's rows, keeping only the requested samples. Exceptions from the source are
 * caught inside giflib's input callback and thrown again once giflib has returned. wordsOf gives
 * each GifReason its refusal and message builders.
 */
#include "readers/gif_picture.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <gif_lib.h>

#include "readers/source_stream.h"

namespace pixtile {
namespace {

struct FileClose {
  // No error pointer is given, so a failure while closing goes unreported.
  void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};

// One decoding of the source from its first byte, and what stopped it.
struct GifSession {
  explicit GifSession(ByteSource& from) : stream(from) {}

  SourceStream stream;
  // Declared after stream, so it is closed before stream is destroyed; giflib reaches the session
  // through UserData.
  std::unique_ptr<GifFileType, FileClose> file;
  // Set by readBytes when the source throws; fail() throws it again ahead of any giflib error
  // code.
  std::exception_ptr thrown;
  // Set when the stream held fewer bytes than asked; fail() then reports the file as cut short,
  // whatever code giflib gives.
  bool ended = false;
  // The first frame, once found: where it stands on the picture, and its transparent
  // index.
  int transparent = NO_TRANSPARENT_COLOR;
  std::int64_t width = 0;  // the picture: the screen, grown to hold the frame
  std::int64_t height = 0;
};

// giflib's input function: the bytes asked for, or as many as the stream still has.
// What the source throws is kept and thrown again once giflib has returned.
int readBytes(GifFileType* file, GifByteType* into, int length) {
  GifSession& session = *static_cast<GifSession*>(file->UserData);
  try {
    const std::uint64_t start = session.stream.position();
    // On a short read the count returned is how far the position moved, e.g. 3 when 10 were asked
    // and 3 remained.
    if (session.stream.read(std::span(into, static_cast<std::size_t>(length)))) {
      return length;
    }
    session.ended = true;
    return static_cast<int>(session.stream.position() - start);
  } catch (...) {
    session.thrown = std::current_exception();
    // Zero bytes make the giflib call fail, and fail() then finds thrown set.
    return 0;
  }
}

// Throws for a giflib call that failed with error.
[[noreturn]] void fail(GifSession& session, int error) {
  // The source's own exception wins over giflib's code, which only reflects the read that was
  // aborted.
  if (session.thrown) {
    std::rethrow_exception(session.thrown);
  }
  ReadFacts facts{.width = session.width, .height = session.height};
  // endsAt records how far reading got before the file ran out.
  if (session.ended || error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON) {
    facts.endsAt = session.stream.position();
    throw GifError(GifReason::cutShort, std::move(facts));
  }
  // A detail is added only when giflib has words for the code.
  if (const char* words = GifErrorString(error)) {
    facts.detail = words;
  }
  throw GifError(GifReason::damaged, std::move(facts));
}

void check(GifSession& session, int result) {
  if (result == GIF_ERROR) {
    fail(session, session.file->Error);
  }
}

// Opens the file and reads on to its first frame's image descriptor.
void readToFirstFrame(GifSession& session, const BmpLimits& limits) {
  int error = 0;
  // DGifOpen returns null on failure and leaves its code in error, as there is no file yet to hold
  // it.
  session.file.reset(DGifOpen(&session, readBytes, &error));
  if (!session.file) {
    fail(session, error);
  }
  GifFileType* file = session.file.get();
  // Walks records up to the first image descriptor, reading past every extension before it; a
  // terminator first means the file has no frame.
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    check(session, DGifGetRecordType(file, &record));
    if (record == IMAGE_DESC_RECORD_TYPE) {
      break;
    }
    if (record == TERMINATE_RECORD_TYPE) {
      // The facts carry the screen size, since no frame was found to grow it.
      throw GifError(GifReason::noFrame, {.width = file->SWidth, .height = file->SHeight});
    }
    if (record != EXTENSION_RECORD_TYPE) {
      fail(session, D_GIF_ERR_WRONG_RECORD);
    }
    int code = 0;
    GifByteType* block = nullptr;
    check(session, DGifGetExtension(file, &code, &block));
    // The last graphic control extension before the frame is the frame's.
    GraphicsControlBlock control{};
    // block[0] is the sub-block's length; a graphic control block holds exactly 4 bytes, which
    // DGifExtensionToGCB decodes from block + 1.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4 &&
        DGifExtensionToGCB(4, block + 1, &control) == GIF_OK) {
      session.transparent = control.TransparentColor;
    }
    // Every remaining sub-block is read off, so that the next record type is read from the right
    // place.
    while (block != nullptr) {
      check(session, DGifGetExtensionNext(file, &block));
    }
  }
  check(session, DGifGetImageDesc(file));
  const GifImageDesc& frame = file->Image;
  // Sums in 64 bits: e.g. a 10 x 10 screen with a frame 20 wide at Left 5 gives a picture 25 wide.
  session.width = std::max<std::int64_t>(file->SWidth, std::int64_t{frame.Left} + frame.Width);
  session.height = std::max<std::int64_t>(file->SHeight, std::int64_t{frame.Top} + frame.Height);
  // Checked before any row buffer is sized from frame.Width, which the picture's width bounds.
  if (const auto past = pastLimits(session.width, session.height, limits)) {
    throw GifError(GifReason::tooLarge, *past);
  }
  // The frame's own table is used when present; only with neither is the file refused.
  if (frame.ColorMap == nullptr && file->SColorMap == nullptr) {
    throw GifError(GifReason::noColourTable, {.width = session.width, .height = session.height});
  }
}

// The frame's row that its stored row i holds: an interlaced frame stores every 8th
// row from 0, then every 8th from 4, every 4th from 2, every 2nd from 1.
std::int32_t frameRowOf(std::int32_t i, std::int32_t height, bool interlaced) {
  if (!interlaced) {
    return i;
  }
  constexpr std::int32_t kFirst[4] = {0, 4, 2, 1};
  constexpr std::int32_t kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // Rows in a pass: the rounded-up (height - first) / step. E.g. height 10 gives 2, 1, 2 and 5
    // rows, so stored row 3 passes the first 2 and 1 and is row 2 + 0 * 4 = 2.
    const std::int32_t rows = height > kFirst[pass] ? (height - kFirst[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (i < rows) {
      return kFirst[pass] + i * kStep[pass];
    }
    i -= rows;
  }
  return i;
}

class GifPicture final : public PictureReader {
public:
  // The session that openGif walked only lends its size here; the reader keeps the source and
  // limits to open new sessions.
  GifPicture(ByteSource& source, const BmpLimits& limits, const GifSession& opened)
      : PictureReader(PictureKind::gif, static_cast<std::int32_t>(opened.width),
                      static_cast<std::int32_t>(opened.height), Orientation::normal),
        source_(source),
        limits_(limits) {}

private:
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    // Each call decodes again from the source's start and repeats every check openGif made.
    GifSession session(source_);
    readToFirstFrame(session, limits_);
    GifFileType* file = session.file.get();
    const GifImageDesc& frame = file->Image;
    const ColorMapObject& map = frame.ColorMap != nullptr ? *frame.ColorMap : *file->SColorMap;
    // Everything is transparent until the frame's rows cover it.
    std::fill(into.colours.begin(), into.colours.end(), Colour(0));
    std::fill(into.alphas.begin(), into.alphas.end(), std::uint8_t{0});
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (std::int32_t i = 0; i < frame.Height; ++i) {
      // Every stored row is decoded, wanted or not, because a GIF frame's compressed data runs on
      // from row to row.
      check(session, DGifGetLine(file, line.data(), frame.Width));
      const std::int32_t y = frame.Top + frameRowOf(i, frame.Height, frame.Interlace);
      // rows must be sorted ascending for lower_bound; a frame row that was not asked for is
      // skipped.
      const auto wanted = std::lower_bound(rows.begin(), rows.end(), y);
      if (wanted == rows.end() || *wanted != y) {
        continue;
      }
      const auto row = static_cast<std::size_t>(wanted - rows.begin());
      for (std::size_t j = 0; j < columns.size(); ++j) {
        // Columns outside the frame keep the transparent fill.
        const std::int32_t x = columns[j] - frame.Left;
        if (x < 0 || x >= frame.Width) {
          continue;
        }
        const GifPixelType index = line[static_cast<std::size_t>(x)];
        // An index past the end of the table is drawn black.
        const GifColorType colour = index < map.ColorCount ? map.Colors[index] : GifColorType{0, 0, 0};
        into.colours[row * columns.size() + j] = Colour::fromRgb(colour.Red, colour.Green, colour.Blue);
        // Only the frame's transparent index is see-through; without a graphic control block,
        // transparent stays NO_TRANSPARENT_COLOR, which no index equals.
        into.alphas[row * columns.size() + j] = index == session.transparent ? 0 : 255;
      }
    }
  }

  // Held by reference, so the source must outlive the reader.
  ByteSource& source_;
  BmpLimits limits_;
};

}  // namespace

ReasonWords wordsOf(GifReason reason) {
  using namespace reader_words;
  // Each reason gets a Refusal and two builders taking the facts, the first giving the Japanese
  // text and the second the English.
  switch (reason) {
    case GifReason::cutShort:
      return {Refusal::cutShort, [](const ReadFacts& f) { return cutShortJapanese("GIF", f); },
              [](const ReadFacts& f) { return cutShortEnglish("GIF", f); }};
    case GifReason::damaged:
      // saying() adds giflib's words when fail() stored a detail.
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "GIF ファイルが壊れています" + saying("giflib", f) + "。元の画像から保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "the GIF file is damaged" + saying("giflib", f) + "; save the picture again from its original";
              }};
    case GifReason::noFrame:
      return {Refusal::invalid,
              [](const ReadFacts&) {
                return std::string(
                    "GIF ファイルに絵 (フレーム) が一つもありません。絵のある GIF か PNG で保存し直してください。");
              },
              [](const ReadFacts&) {
                return std::string(
                    "the GIF file holds no frame, so there is no picture to show; save the picture "
                    "again as a GIF with a frame, or as PNG");
              }};
    case GifReason::noColourTable:
      return {Refusal::invalid,
              [](const ReadFacts&) {
                return std::string(
                    "GIF の最初のフレームにも画面にもカラーテーブルがないので、色がわかりません。保存し直してください "
                    "(例: convert in.gif[0] out.png)。");
              },
              [](const ReadFacts&) {
                return std::string(
                    "neither the GIF's first frame nor its screen has a colour table, so its colours are unknown; save "
                    "it again (e.g. convert in.gif[0] out.png)");
              }};
    case GifReason::tooLarge:
      return {Refusal::tooLarge, [](const ReadFacts& f) { return tooLargeJapanese("GIF", f); },
              [](const ReadFacts& f) { return tooLargeEnglish("GIF", f); }};
  }
  // A value outside the named reasons gets invalid with no message builders.
  return {Refusal::invalid, nullptr, nullptr};
}

std::unique_ptr<PictureReader> openGif(ByteSource& source, const BmpLimits& limits) {
  // The checks run here so that a bad file is refused on opening; this session is then dropped,
  // and each read starts its own.
  GifSession session(source);
  readToFirstFrame(session, limits);
  return std::make_unique<GifPicture>(source, limits, session);
}

}  // namespace pixtile
