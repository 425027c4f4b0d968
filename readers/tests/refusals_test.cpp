// What every reader refuses: files cut short at every length, files with bytes
// altered, pictures larger than the limits, and the damage each format's library
// finds; each with the catalogue's message and an explanation of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/error.h"
#include "core/language.h"
#include "readers/gif_picture.h"
#include "readers/jpeg_picture.h"
#include "readers/picture_reader.h"
#include "readers/png_picture.h"
#include "readers/webp_picture.h"
#include "testing/expect_throw.h"
#include "testing/picture_read_check.h"
#include "testing/test_support.h"
#include "tool_pictures.h"

namespace pixtile {
namespace {

constexpr const char* kCutShort = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
constexpr const char* kInvalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Opens and reads a page's samples of the picture in bytes.
SampledPixels readAll(const std::string& bytes, const BmpLimits& limits = {}) {
  MemorySource source(bytesOf(bytes));
  const auto reader = openPicture(source, limits);
  const testing::Grid grid = testing::gridOf(reader->width(), reader->height());
  return reader->readSamples(grid.ys, grid.xs);
}

// One small file of each kind and way of storing it, made by the tools, and how many
// bytes at its end no reader reads: a GIF's trailer, after the first frame.
struct Made {
  std::string name;
  std::string script;  // writes "picture" from small.* (tool_pictures.h)
  std::size_t unread = 0;
};

const Made kMade[] = {
    {"jpeg_baseline", "cjpeg small.ppm > picture"},
    {"jpeg_progressive", "cjpeg -progressive small.ppm > picture"},
    {"jpeg_arithmetic_restarts", "cjpeg -arithmetic -restart 1 small.ppm > picture"},
    {"jpeg_cmyk", "convert small.ppm -colorspace CMYK JPEG:picture"},
    {"png", "cp small-alpha.png picture"},
    {"png_interlaced_palette", "pnmquant 100 small.ppm 2>/dev/null | pnmtopng -interlace > picture"},
    {"gif", "convert small.pam GIF:picture", 1},
    {"gif_interlaced", "convert small.ppm -interlace GIF GIF:picture", 1},
    {"webp_lossy_alpha", "cwebp -quiet small-alpha.png -o picture"},
    {"webp_lossless", "cwebp -quiet -lossless small.png -o picture"},
    {"webp_animated",
     "convert small.ppm a.gif && convert small.ppm -negate b.gif && convert a.gif b.gif GIF:c.gif && gif2webp -quiet "
     "c.gif -o picture"},
};

class MadeTest : public ::testing::TestWithParam<Made> {
protected:
  std::string made() const {
    const testing::TempDir dir;
    testing::writeSources(dir.path());
    testing::inFolder(dir.path(), GetParam().script);
    return testing::readFile(dir.path() / "picture");
  }
};

// Cut anywhere before its last byte that is read, a file is refused as cut short; a
// GIF cut in its trailer, which is never read, reads as the whole file.
TEST_P(MadeTest, CutShortAnywhereIsRefusedAsCutShort) {
  const std::string whole = made();
  const std::size_t read = whole.size() - GetParam().unread;
  const SampledPixels samples = readAll(whole);
  for (std::size_t length = 1; length < whole.size(); length += length < 64 ? 1 : 7) {
    const std::string cut = whole.substr(0, length);
    if (length < read) {
      EXPECT_EQ(testing::whatThrown<Error>([&] { readAll(cut); }), kCutShort) << "cut to " << length;
    } else {
      EXPECT_EQ(readAll(cut).colours, samples.colours) << "cut to " << length;
    }
    EXPECT_EQ(testing::readEveryWay(cut), length < read ? kCutShort : "") << "cut to " << length;
  }
}

// Altered anywhere, a file is refused or read, each way of reading it agreeing with the
// others (picture_read_check.h); never a crash, never an error of another kind.
TEST_P(MadeTest, AlteredBytesAreRefusedOrReadAlike) {
  const std::string whole = made();
  for (std::size_t at = 0; at < whole.size(); at += at < 128 ? 1 : 5) {
    for (const int change : {0x00, 0xFF, 0x01, 0x80}) {
      std::string altered = whole;
      altered[at] = static_cast<char>(change == 0x01 || change == 0x80 ? altered[at] ^ change : change);
      EXPECT_NO_THROW(testing::readEveryWay(altered)) << "byte " << at << " made " << change;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MadeTest, ::testing::ValuesIn(kMade), [](const auto& test) { return test.param.name; });

std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
  }
  return ~crc;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (count - 1 - i)) & 0xFF);
  }
}

void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

// A PNG whose IHDR declares another size, its checksum made again.
std::string pngSized(std::string png, std::uint32_t width, std::uint32_t height) {
  putBigEndian(png, 16, width, 4);
  putBigEndian(png, 20, height, 4);
  putBigEndian(png, 29, crc32(std::string_view(png).substr(12, 17)), 4);
  return png;
}

// A JPEG whose frame header (SOF0, as cjpeg writes it) declares another size.
std::string jpegSized(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  putBigEndian(jpeg, sof + 5, height, 2);
  putBigEndian(jpeg, sof + 7, width, 2);
  return jpeg;
}

// A source that counts how far it was read.
class CountingSource final : public ByteSource {
public:
  explicit CountingSource(const std::string& bytes) : memory_(bytesOf(bytes)) {}
  std::uint64_t lengthUpTo(std::uint64_t end) override { return memory_.lengthUpTo(end); }
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    furthest_ = std::max(furthest_, offset + into.size());
    memory_.readAt(offset, into);
  }
  std::uint64_t furthest() const { return furthest_; }

private:
  MemorySource memory_;
  std::uint64_t furthest_ = 0;
};

// A declared size past the limits is refused before a row is decoded: no more of the
// file is read than its headers, a piece of the stream at most.
TEST(RefusalsTest, PicturesLargerThanTheLimitsAreRefusedFromTheirHeaders) {
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  testing::inFolder(dir.path(),
                    "cjpeg large.ppm > p.jpg && convert large.ppm p.gif && cwebp -quiet large.png -o p.webp");
  const std::string png = testing::readFile(dir.path() / "large.png");
  const std::string jpeg = testing::readFile(dir.path() / "p.jpg");
  std::string gif = testing::readFile(dir.path() / "p.gif");
  putLittleEndian(gif, 6, 0xFFFF, 2);
  putLittleEndian(gif, 8, 0xFFFF, 2);
  const std::string webp = testing::readFile(dir.path() / "p.webp");
  struct Large {
    std::string name;
    std::string bytes;
    BmpLimits limits;
    std::string message;
  };
  const Large cases[] = {
      {"png_100000_square", pngSized(png, 100000, 100000), {}, "画像が大きすぎます (100000 × 100000)"},
      {"png_row_past_the_row_limit", pngSized(png, 300000000, 1), {}, "画像が大きすぎます (300000000 × 1)"},
      {"jpeg_60000_square", jpegSized(jpeg, 60000, 60000), {}, "画像が大きすぎます (60000 × 60000)"},
      {"gif_screen_65535_square", gif, {}, "画像が大きすぎます (65535 × 65535)"},
      {"webp_past_a_smaller_limit", webp, {.pictureBytes = 347 * 213 * 4 - 1}, "画像が大きすぎます (347 × 213)"},
      {"png_past_a_smaller_row_limit", png, {.rowBytes = 347 * 4 - 1}, "画像が大きすぎます (347 × 213)"},
  };
  for (const Large& large : cases) {
    CountingSource source(large.bytes);
    EXPECT_EQ(testing::whatThrown<Error>([&] { openPicture(source, large.limits); }), large.message) << large.name;
    EXPECT_LE(source.furthest(), 64 * 1024u) << large.name;
  }
}

// A multi-scan JPEG holds its coefficients whole: past the picture limit, it is refused
// as too large, though its size is within it.
TEST(RefusalsTest, AProgressiveJpegWhoseCoefficientsPassTheLimitIsTooLarge) {
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  testing::inFolder(dir.path(), "cjpeg -progressive -sample 1x1 large.ppm > picture");
  const std::string jpeg = testing::readFile(dir.path() / "picture");
  // 347 x 213 pixels need 295644 bytes; three full components' coefficients need more.
  const BmpLimits limits{.pictureBytes = 300000};
  MemorySource source(bytesOf(jpeg));
  const auto reader = openJpeg(source, limits);
  const testing::Grid grid = testing::gridOf(reader->width(), reader->height());
  if (const auto error =
          EXPECT_THROW_MSG(reader->readSamples(grid.ys, grid.xs), JpegError, "画像が大きすぎます (347 × 213)")) {
    EXPECT_EQ(error->reason(), JpegReason::coefficientsTooLarge);
  }
}

// What the libraries find damaged, or cannot decode, is refused: never a picture of
// made-up pixels.
TEST(RefusalsTest, DamageTheLibrariesFindIsRefused) {
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  testing::inFolder(dir.path(), "cjpeg large.ppm > p.jpg");
  const std::string jpeg = testing::readFile(dir.path() / "p.jpg");
  const std::size_t scan = jpeg.find("\xFF\xDA");
  std::string markerInScan = jpeg;
  markerInScan.insert(scan + (jpeg.size() - scan) / 2, "\xFF\xD5");
  std::string bytesBeforeTheEnd = jpeg;
  bytesBeforeTheEnd.insert(jpeg.size() - 2, "junk");
  std::string lossless = jpeg;
  lossless[lossless.find("\xFF\xC0") + 1] = static_cast<char>(0xC3);
  std::string png = testing::readFile(dir.path() / "large.png");
  png[png.find("IDAT") + 20] ^= 0x10;
  struct Damaged {
    std::string name;
    std::string bytes;
    std::string explaining;  // a word of the explanation
  };
  const Damaged cases[] = {
      {"jpeg_with_a_marker_inside_its_scan", markerInScan, "Corrupt JPEG data"},
      {"jpeg_with_bytes_before_its_end", bytesBeforeTheEnd, "Corrupt JPEG data"},
      {"jpeg_lossless", lossless, "SOF type 0xc3"},
      {"png_with_a_bad_checksum", png, "libspng"},
      {"gif_without_a_frame", std::string("GIF89a\x02\0\x02\0\0\0\0;", 14), "no frame"},
      {"gif_without_a_colour_table",
       std::string("GIF89a\x02\0\x02\0\0\0\0,\0\0\0\0\x02\0\x02\0\0\x02\x02\x44\x01\0;", 29), "colour table"},
  };
  setLanguage(Language::english);
  for (const Damaged& damaged : cases) {
    try {
      readAll(damaged.bytes);
      ADD_FAILURE() << damaged.name << " was read";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "not a valid bitmap image") << damaged.name;
      EXPECT_NE(error.explanation().find(damaged.explaining), std::string::npos)
          << damaged.name << ": " << error.explanation();
    }
  }
  setLanguage(Language::japanese);
}

// Each format's refusals in both languages: the Japanese explanation a sentence that
// ends with "。", the English one a GNU message, and the format named in both.
TEST(RefusalsTest, EveryExplanationNamesItsFormatInBothLanguages) {
  const ReadFacts facts{
      .width = 10, .height = 20, .endsAt = 30, .neededBytes = 40, .limitBytes = 50, .value = 2, .detail = "words"};
  const auto check = [&](const PictureError& error, const char* format) {
    for (const Language language : {Language::japanese, Language::english}) {
      setLanguage(language);
      const std::string explanation = error.explanation();
      EXPECT_NE(explanation.find(format), std::string::npos) << explanation;
      if (language == Language::japanese) {
        EXPECT_TRUE(explanation.ends_with("。")) << explanation;
      } else {
        EXPECT_FALSE(explanation.ends_with(".")) << explanation;
        EXPECT_TRUE(explanation[0] >= 'a' && explanation[0] <= 'z') << explanation;
      }
    }
    setLanguage(Language::japanese);
  };
  for (const JpegReason reason : {JpegReason::cutShort, JpegReason::damaged, JpegReason::kindNotRead,
                                  JpegReason::coloursUnknown, JpegReason::tooLarge, JpegReason::coefficientsTooLarge}) {
    check(JpegError(reason, facts), "JPEG");
  }
  for (const PngReason reason :
       {PngReason::cutShort, PngReason::damaged, PngReason::tooLarge, PngReason::metadataTooLarge}) {
    check(PngError(reason, facts), "PNG");
  }
  for (const GifReason reason :
       {GifReason::cutShort, GifReason::damaged, GifReason::noFrame, GifReason::noColourTable, GifReason::tooLarge}) {
    check(GifError(reason, facts), "GIF");
  }
  for (const WebpReason reason : {WebpReason::cutShort, WebpReason::damaged, WebpReason::kindNotRead,
                                  WebpReason::noFrame, WebpReason::tooLarge, WebpReason::fileTooLarge}) {
    check(WebpError(reason, facts), "WebP");
  }
  EXPECT_EQ(std::string(JpegError(JpegReason::cutShort, facts).what()), kCutShort);
  EXPECT_EQ(std::string(GifError(GifReason::noFrame, facts).what()), kInvalid);
  EXPECT_EQ(std::string(WebpError(WebpReason::fileTooLarge, facts).what()), "画像が大きすぎます (10 × 20)");
}

}  // namespace
}  // namespace pixtile
