#include "readers/jpeg_picture.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "readers/exif_orientation.h"
#include "readers/source_stream.h"

namespace pixtile {
namespace {

constexpr std::uint8_t kExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};

// One decompression of the source, from its first byte: libjpeg's structures, the
// stream it reads, and what stopped it when it jumped out.
struct JpegSession {
  explicit JpegSession(ByteSource& from) : stream(from) {}
  ~JpegSession() {
    if (created) {
      jpeg_destroy_decompress(&cinfo);
    }
  }
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;

  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  SourceStream stream;
  std::size_t given = 0;  // the bytes of the stream's piece handed to libjpeg
  bool created = false;
  std::jmp_buf jump{};
  // Why it jumped out: the source's own exception, the source's end, or libjpeg's
  // message.
  std::exception_ptr thrown;
  bool ended = false;
  int messageCode = 0;
  char message[JMSG_LENGTH_MAX]{};
  std::vector<std::uint8_t> exif;  // the first APP1 "Exif" segment's bytes after its prefix
  bool exifKept = false;
};

JpegSession& sessionOf(j_common_ptr cinfo) { return *static_cast<JpegSession*>(cinfo->client_data); }
JpegSession& sessionOf(j_decompress_ptr cinfo) { return *static_cast<JpegSession*>(cinfo->client_data); }

// The callbacks. Each catches what the source throws and jumps out to the session's
// setjmp, whose caller throws it again; none lets an exception into libjpeg's frames.

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  JpegSession& session = sessionOf(cinfo);
  session.messageCode = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, session.message);
  std::longjmp(session.jump, 1);
}

// A warning (level -1) stops the decoding as an error does: libjpeg warns of corrupt
// data and goes on with made-up pixels. Its two warnings about metadata alone do not.
void emitMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_BOGUS_ICC) {
    errorExit(cinfo);
  }
}

void outputMessage(j_common_ptr) {}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The next piece of the stream; at its end the session ends, rather than handing
// libjpeg a made-up end of the file.
boolean fillInputBuffer(j_decompress_ptr cinfo) {
  JpegSession& session = sessionOf(cinfo);
  std::span<const std::uint8_t> piece;
  try {
    session.stream.consume(session.given);
    session.given = 0;
    piece = session.stream.piece();
  } catch (...) {
    session.thrown = std::current_exception();
  }
  if (session.thrown) {
    std::longjmp(session.jump, 1);
  }
  if (piece.empty()) {
    session.ended = true;
    std::longjmp(session.jump, 1);
  }
  session.given = piece.size();
  cinfo->src->next_input_byte = piece.data();
  cinfo->src->bytes_in_buffer = piece.size();
  return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) {
    return;
  }
  JpegSession& session = sessionOf(cinfo);
  jpeg_source_mgr& source = *cinfo->src;
  const auto bytes = static_cast<std::uint64_t>(count);
  if (bytes <= source.bytes_in_buffer) {
    source.next_input_byte += bytes;
    source.bytes_in_buffer -= static_cast<std::size_t>(bytes);
    return;
  }
  bool inside = false;
  try {
    const std::uint64_t past = bytes - source.bytes_in_buffer;
    session.stream.consume(session.given);
    session.given = 0;
    inside = session.stream.skip(past);
  } catch (...) {
    session.thrown = std::current_exception();
  }
  if (session.thrown) {
    std::longjmp(session.jump, 1);
  }
  if (!inside) {
    session.ended = true;
    std::longjmp(session.jump, 1);
  }
  source.next_input_byte = nullptr;
  source.bytes_in_buffer = 0;
}

std::uint8_t nextByte(j_decompress_ptr cinfo) {
  if (cinfo->src->bytes_in_buffer == 0) {
    (*cinfo->src->fill_input_buffer)(cinfo);
  }
  --cinfo->src->bytes_in_buffer;
  return *cinfo->src->next_input_byte++;
}

// APP1: the first segment that starts "Exif\0\0" is kept, for its orientation; every
// other APP1 (XMP, a second EXIF) is passed over unread.
boolean readApp1(j_decompress_ptr cinfo) {
  JpegSession& session = sessionOf(cinfo);
  const unsigned high = nextByte(cinfo);
  const unsigned low = nextByte(cinfo);
  const unsigned length = high << 8 | low;
  if (length < 2) {
    cinfo->err->msg_code = JERR_BAD_LENGTH;
    errorExit(reinterpret_cast<j_common_ptr>(cinfo));
  }
  unsigned left = length - 2;
  if (!session.exifKept && left >= sizeof kExifPrefix) {
    std::uint8_t prefix[sizeof kExifPrefix];
    for (std::uint8_t& byte : prefix) {
      byte = nextByte(cinfo);
    }
    left -= static_cast<unsigned>(sizeof kExifPrefix);
    if (std::memcmp(prefix, kExifPrefix, sizeof kExifPrefix) == 0) {
      try {
        session.exif.resize(left);
      } catch (...) {
        session.thrown = std::current_exception();
      }
      if (session.thrown) {
        std::longjmp(session.jump, 1);
      }
      for (std::uint8_t& byte : session.exif) {
        byte = nextByte(cinfo);
      }
      session.exifKept = true;
      return TRUE;
    }
  }
  (*cinfo->src->skip_input_data)(cinfo, static_cast<long>(left));
  return TRUE;
}

// Runs step, whose body calls libjpeg and nothing that owns memory, with the session's
// jump set: false when libjpeg or a callback jumped out of it.
template <typename Step>
bool guarded(JpegSession& session, const Step& step) {
  if (setjmp(session.jump) != 0) {
    return false;
  }
  step();
  return true;
}

ReadFacts sizeFacts(const JpegSession& session) {
  return {.width = session.cinfo.image_width, .height = session.cinfo.image_height};
}

[[noreturn]] void throwFailure(JpegSession& session) {
  if (session.thrown) {
    std::rethrow_exception(session.thrown);
  }
  ReadFacts facts = sizeFacts(session);
  if (session.ended) {
    facts.endsAt = session.stream.position();
    throw JpegError(JpegReason::cutShort, std::move(facts));
  }
  facts.detail = session.message;
  const int code = session.messageCode;
  if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) {
    facts.limitBytes = static_cast<std::uint64_t>(session.cinfo.mem->max_memory_to_use);
    throw JpegError(JpegReason::coefficientsTooLarge, std::move(facts));
  }
  if (code == JERR_BAD_PRECISION || code == JERR_SOF_UNSUPPORTED || code == JERR_NOT_COMPILED ||
      code == JERR_ARITH_NOTIMPL || code == JERR_CONVERSION_NOTIMPL || code == JERR_IMAGE_TOO_BIG) {
    throw JpegError(JpegReason::kindNotRead, std::move(facts));
  }
  throw JpegError(JpegReason::damaged, std::move(facts));
}

template <typename Step>
void run(JpegSession& session, const Step& step) {
  if (!guarded(session, step)) {
    throwFailure(session);
  }
}

// Reads the headers, up to the first scan, with the callbacks above in place.
void readHeader(JpegSession& session, const BmpLimits& limits) {
  run(session, [&session] {
    jpeg_decompress_struct& cinfo = session.cinfo;
    cinfo.err = jpeg_std_error(&session.errors);
    session.errors.error_exit = errorExit;
    session.errors.emit_message = emitMessage;
    session.errors.output_message = outputMessage;
    cinfo.client_data = &session;
    jpeg_create_decompress(&cinfo);
    session.created = true;
    session.source.init_source = initSource;
    session.source.fill_input_buffer = fillInputBuffer;
    session.source.skip_input_data = skipInputData;
    session.source.resync_to_restart = jpeg_resync_to_restart;
    session.source.term_source = termSource;
    cinfo.src = &session.source;
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, readApp1);
    jpeg_read_header(&cinfo, TRUE);
  });
  const jpeg_decompress_struct& cinfo = session.cinfo;
  if (const auto past = pastLimits(cinfo.image_width, cinfo.image_height, limits)) {
    throw JpegError(JpegReason::tooLarge, *past);
  }
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
    case JCS_CMYK:
    case JCS_YCCK: break;
    case JCS_UNKNOWN:
    case JCS_EXT_RGB:
    case JCS_EXT_RGBX:
    case JCS_EXT_BGR:
    case JCS_EXT_BGRX:
    case JCS_EXT_XBGR:
    case JCS_EXT_XRGB:
    case JCS_EXT_RGBA:
    case JCS_EXT_BGRA:
    case JCS_EXT_ABGR:
    case JCS_EXT_ARGB:
    case JCS_RGB565: {
      ReadFacts facts = sizeFacts(session);
      facts.value = static_cast<std::uint64_t>(cinfo.num_components);
      throw JpegError(JpegReason::coloursUnknown, std::move(facts));
    }
  }
}

bool inks(const jpeg_decompress_struct& cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Inverted CMYK, as Adobe's writers store it, to RGB: each ink's colour times black's.
std::uint8_t inked(unsigned ink, unsigned black) { return static_cast<std::uint8_t>((ink * black + 127) / 255); }

class JpegPicture final : public PictureReader {
public:
  JpegPicture(ByteSource& source, const BmpLimits& limits, const JpegSession& opened)
      : PictureReader(PictureKind::jpeg, static_cast<std::int32_t>(opened.cinfo.image_width),
                      static_cast<std::int32_t>(opened.cinfo.image_height),
                      opened.exifKept ? exifOrientation(opened.exif) : Orientation::normal),
        source_(source),
        limits_(limits) {}

private:
  void readStored(std::span<const std::int32_t> rows, std::span<const std::int32_t> columns,
                  SampledPixels& into) override {
    JpegSession session(source_);
    readHeader(session, limits_);
    jpeg_decompress_struct& cinfo = session.cinfo;
    const bool cmyk = inks(cinfo);
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGB;
    // Multi-scan pictures keep their coefficients whole; past the limit, libjpeg
    // refuses for want of a backing store.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(limits_.pictureBytes, LONG_MAX));
    run(session, [&cinfo] { jpeg_start_decompress(&cinfo); });
    const std::size_t components = cmyk ? 4 : 3;
    std::vector<JSAMPLE> line(std::size_t{cinfo.output_width} * components);
    Colour* colours = into.colours.data();
    run(session, [&] {
      JSAMPROW row = line.data();
      for (const std::int32_t wanted : rows) {
        const auto y = static_cast<JDIMENSION>(wanted);
        if (cinfo.output_scanline < y) {
          jpeg_skip_scanlines(&cinfo, y - cinfo.output_scanline);
        }
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (const std::int32_t x : columns) {
          const JSAMPLE* pixel = row + static_cast<std::size_t>(x) * components;
          *colours++ =
              cmyk ? Colour::fromRgb(inked(pixel[0], pixel[3]), inked(pixel[1], pixel[3]), inked(pixel[2], pixel[3]))
                   : Colour::fromRgb(pixel[0], pixel[1], pixel[2]);
        }
      }
      // The last row is decoded too, and the file read to its end: a file cut short
      // past the last wanted row is refused as well.
      const JDIMENSION last = cinfo.output_height - 1;
      if (cinfo.output_scanline < last) {
        jpeg_skip_scanlines(&cinfo, last - cinfo.output_scanline);
      }
      if (cinfo.output_scanline == last) {
        jpeg_read_scanlines(&cinfo, &row, 1);
      }
      jpeg_finish_decompress(&cinfo);
    });
  }

  ByteSource& source_;
  BmpLimits limits_;
};

}  // namespace

ReasonWords wordsOf(JpegReason reason) {
  using namespace reader_words;
  switch (reason) {
    case JpegReason::cutShort:
      return {Refusal::cutShort, [](const ReadFacts& f) { return cutShortJapanese("JPEG", f); },
              [](const ReadFacts& f) { return cutShortEnglish("JPEG", f); }};
    case JpegReason::damaged:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "JPEG の圧縮データが壊れています" + saying("libjpeg", f) +
                       "。元の画像から保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "the JPEG data is damaged" + saying("libjpeg", f) + "; save the picture again from its original";
              }};
    case JpegReason::kindNotRead:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "この種類の JPEG は読めません" + saying("libjpeg", f) +
                       "。読めるのは 8 ビットのベースライン、プログレッシブ、算術符号の JPEG です。そのどれか"
                       "か PNG で保存し直してください。";
              },
              [](const ReadFacts& f) {
                return "this kind of JPEG cannot be read" + saying("libjpeg", f) +
                       "; only 8-bit baseline, progressive and arithmetic-coded JPEG can, so save it again as one "
                       "of these or as PNG";
              }};
    case JpegReason::coloursUnknown:
      return {Refusal::invalid,
              [](const ReadFacts& f) {
                return "JPEG の色の成分 (" + number(f.value) +
                       " 個) がグレー、YCbCr、RGB、CMYK、YCCK のどれでもありません。RGB で保存し直してください (例: "
                       "convert in.jpg -colorspace sRGB out.jpg)。";
              },
              [](const ReadFacts& f) {
                return "the JPEG's " + number(f.value) +
                       " colour components are none of grey, YCbCr, RGB, CMYK and YCCK; save it again in RGB "
                       "(e.g. convert in.jpg -colorspace sRGB out.jpg)";
              }};
    case JpegReason::tooLarge:
      return {Refusal::tooLarge, [](const ReadFacts& f) { return tooLargeJapanese("JPEG", f); },
              [](const ReadFacts& f) { return tooLargeEnglish("JPEG", f); }};
    case JpegReason::coefficientsTooLarge:
      return {Refusal::tooLarge,
              [](const ReadFacts& f) {
                return "この " + size(f) + " ピクセルのプログレッシブ JPEG を読むには、上限の " + number(f.limitBytes) +
                       " バイトを超えるメモリが要ります。ベースラインの JPEG で保存し直してください (例: convert "
                       "in.jpg -interlace none out.jpg)。";
              },
              [](const ReadFacts& f) {
                return "reading this " + size(f) + " progressive JPEG would need more memory than the limit of " +
                       number(f.limitBytes) +
                       " bytes; save it again as a baseline JPEG (e.g. convert in.jpg -interlace none out.jpg)";
              }};
  }
  return {Refusal::invalid, nullptr, nullptr};
}

std::unique_ptr<PictureReader> openJpeg(ByteSource& source, const BmpLimits& limits) {
  JpegSession session(source);
  readHeader(session, limits);
  return std::make_unique<JpegPicture>(source, limits, session);
}

}  // namespace pixtile
