/*
 * Tests how openPicture picks a reader from a file's first bytes and how pictureKindOf names the
 * kind. It also covers the refusals and their explanations in both languages, the empty file, the
 * BMP path against fixtures, and the range checks on sample rows and columns. A last test checks
 * that a ByteSource's own error passes unchanged through every format's reader. Pictures other
 * than the fixtures are made by command-line tools from the sources that tool_pictures.h writes.
 * setLanguage is global state, so a test that switches it sets Japanese back, the language
 * kCutShort and kInvalid are written in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>

#include "bmp/bmp_reader.h"
#include "bmp/bmp_error.h"
#include "core/error.h"
#include "core/language.h"
#include "readers/gif_picture.h"
#include "readers/jpeg_picture.h"
#include "readers/png_picture.h"
#include "readers/picture_reader.h"
#include "readers/webp_picture.h"
#include "testing/bmp_fixtures.h"
#include "testing/colours.h"
#include "testing/expect_throw.h"
#include "testing/test_support.h"
#include "tool_pictures.h"

namespace pixtile {
namespace {

// The expected what() texts of a refusal: kCutShort for bytes that end too soon, kInvalid for
// bytes that are no picture of a kind read, as the cases below use them.
constexpr const char* kCutShort = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
constexpr const char* kInvalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

// Views the string's bytes in place, so the string must outlive the span and any source built on
// it.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

struct FirstBytes {
  std::string name;
  std::string bytes;
  std::string message;     // of the refusal
  std::string explaining;  // a word of its explanation
};

TEST(PictureReaderTest, TheFirstBytesPickTheReaderOrTheRefusal) {
  // A started signature is refused as cut short, and its explanation names its format. Bytes of no
  // kind that are shorter than 14 bytes, a BMP file header's length, are also refused as cut
  // short, with 14 in the explanation. Longer ones are refused as kInvalid with an explanation
  // listing the kinds read, checked here by the last of them, WebP.
  const FirstBytes cases[] = {
      {"one_byte_of_bmp", "B", kCutShort, "14"},
      {"shorter_than_a_bmp_file_header", "hello", kCutShort, "14"},
      {"png_signature_cut", "\x89PN", kCutShort, "PNG"},
      {"jpeg_signature_cut", "\xFF\xD8", kCutShort, "JPEG"},
      {"gif_signature_cut", "GIF8", kCutShort, "GIF"},
      {"webp_riff_header_cut", std::string("RIFF\x40\0\0\0WE", 10), kCutShort, "WebP"},
      {"text", "This is a text file, not a picture.\r\n", kInvalid, "WebP"},
      {"riff_of_another_kind", std::string("RIFF\x40\0\0\0WAVEfmt \x10\0\0\0", 20), kInvalid, "WebP"},
      {"gif_of_no_version", "GIF88a" + std::string(20, '\0'), kInvalid, "WebP"},
      {"png_signature_altered", "\x89PNG\r\n\x1A\r" + std::string(20, '\0'), kInvalid, "WebP"},
  };
  for (const FirstBytes& first : cases) {
    MemorySource source(bytesOf(first.bytes));
    try {
      openPicture(source);
      ADD_FAILURE() << first.name << " was read";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), first.message) << first.name;
      EXPECT_NE(error.explanation().find(first.explaining), std::string::npos)
          << first.name << ": " << error.explanation();
    }
  }
}

// The kind the first bytes say, as a list that shows only pictures asks for it: a
// signature begun is enough, whatever follows or is missing.
TEST(PictureReaderTest, TheFirstBytesSayTheKind) {
  using namespace std::string_literals;
  // Empty input and a lone "B" already count as BMP, and a prefix of a signature is enough. Only a
  // byte that departs from a signature rules the kind out: "GIF88a", and a PNG signature whose
  // eighth byte is \r instead of \n, give no kind.
  const std::pair<std::string, std::optional<PictureKind>> cases[] = {
      {"", PictureKind::bmp},
      {"BM", PictureKind::bmp},
      {"B", PictureKind::bmp},
      {"BMP is the name of this text", PictureKind::bmp},
      {"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s, PictureKind::png},
      {"\x89PN", PictureKind::png},
      {"\xFF\xD8\xFF\xE1\0\x10"
       "Exif\0\0MM\0*"s,
       PictureKind::jpeg},
      {"GIF87a", PictureKind::gif},
      {"GIF89a\x10\0\x10\0"s, PictureKind::gif},
      {"RIFF\x40\0\0\0WEBPVP8 "s, PictureKind::webp},
      {"RIFF\x40\0\0\0WE"s, PictureKind::webp},
      {"RIFF\x40\0\0\0WAVEfmt "s, std::nullopt},
      {"GIF88a", std::nullopt},
      {"hello", std::nullopt},
      {"This is a text file", std::nullopt},
      {"\x89PNG\r\n\x1A\r", std::nullopt},
  };
  for (const auto& [bytes, kind] : cases) {
    EXPECT_EQ(pictureKindOf(bytesOf(bytes)), kind) << ::testing::PrintToString(bytes);
  }
}

TEST(PictureReaderTest, NoPictureIsExplainedInBothLanguagesByTheKindsRead) {
  const std::string text = "This is a text file, not a picture.\r\n";
  MemorySource source(bytesOf(text));
  // The explanation is built in each language separately, so all five kinds must appear in both;
  // afterwards Japanese is set again because other tests here compare Japanese texts.
  for (const Language language : {Language::japanese, Language::english}) {
    setLanguage(language);
    try {
      openPicture(source);
      ADD_FAILURE() << "a text file was read";
    } catch (const PictureKindError& error) {
      EXPECT_EQ(error.reason(), PictureReason::notPicture);
      for (const char* kind : {"BMP", "PNG", "JPEG", "GIF", "WebP"}) {
        EXPECT_NE(error.explanation().find(kind), std::string::npos) << error.explanation();
      }
    }
  }
  setLanguage(Language::japanese);
}

TEST(PictureReaderTest, AnEmptyFileIsTheEmptyPicture) {
  // An empty source is not refused: it reads as a 0 x 0 BMP, and sampling it with no rows and no
  // columns gives no colours.
  MemorySource source({});
  const auto reader = openPicture(source);
  EXPECT_EQ(reader->kind(), PictureKind::bmp);
  EXPECT_EQ(reader->width(), 0);
  EXPECT_EQ(reader->height(), 0);
  EXPECT_TRUE(reader->readSamples({}, {}).colours.empty());
}

class BmpFixtureTest : public ::testing::TestWithParam<testing::BmpFixture> {};

// The BMP reader's own samples: the alphas of an alpha mask, every other pixel opaque
// (a 32-bit picture's fourth byte without bit fields is not alpha).
TEST_P(BmpFixtureTest, ReadsAsTheBmpReaderDoes) {
  const testing::BmpFixture& fixture = GetParam();
  MemorySource source(bytesOf(fixture.bytes));
  const auto reader = openPicture(source);
  EXPECT_EQ(reader->kind(), PictureKind::bmp);
  ASSERT_EQ(reader->width(), fixture.width);
  ASSERT_EQ(reader->height(), fixture.height);
  const testing::Grid grid = testing::gridOf(fixture.width, fixture.height);
  const SampledPixels samples = reader->readSamples(grid.ys, grid.xs);
  std::vector<std::uint32_t> expected;
  std::vector<std::uint8_t> alphas;
  for (const std::int32_t y : grid.ys) {
    for (const std::int32_t x : grid.xs) {
      // Fixture pixels are row-major, so sample (x, y) is at y * width + x; a fixture without
      // alphas stands for an opaque picture, so every expected alpha is 255.
      const auto at = static_cast<std::size_t>(y * fixture.width + x);
      expected.push_back(fixture.pixels[at]);
      alphas.push_back(fixture.alphas.empty() ? 255 : fixture.alphas[at]);
    }
  }
  EXPECT_EQ(testing::valuesOf(samples.colours), expected);
  EXPECT_EQ(samples.alphas, alphas);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpFixtureTest, ::testing::ValuesIn(testing::bmpFixtures()),
                         [](const auto& test) { return test.param.name; });

TEST(PictureReaderTest, SamplesMustAscendInsideThePicture) {
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  // small.png exists only after writeSources has run in this folder.
  const std::string bytes = testing::readFile(dir.path() / "small.png");
  MemorySource source(bytesOf(bytes));
  const auto reader = openPicture(source);
  const std::vector<std::int32_t> inside = {0, 1};
  // Rows must strictly ascend and lie inside the picture: {1, 0} descends, {0, 0} repeats, -1 is
  // above the top and 47 is below the bottom. Each of these must throw std::invalid_argument.
  for (const std::vector<std::int32_t>& bad : std::vector<std::vector<std::int32_t>>{{1, 0}, {0, 0}, {-1}, {47}}) {
    EXPECT_THROW(reader->readSamples(bad, inside), std::invalid_argument);
  }
  // Column 61 is past the right edge; the rows stay the valid {0, 1}, so only the columns are at
  // fault.
  const std::vector<std::int32_t> pastTheRight = {61};
  EXPECT_THROW(reader->readSamples(inside, pastTheRight), std::invalid_argument);
}

// A source that fails as a file that cannot be read further does: from byte failAt on.
class FailingSource final : public ByteSource {
public:
  // bytes_ is held by reference, so the string must outlive the source.
  FailingSource(const std::string& bytes, std::uint64_t failAt) : bytes_(bytes), failAt_(failAt) {}

  // The whole string's length is reported, clipped to end, so the failure stays hidden until a
  // read meets it.
  std::uint64_t lengthUpTo(std::uint64_t end) override { return std::min<std::uint64_t>(end, bytes_.size()); }
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    // A read fails when its span covers byte failAt: with failAt 20, a 4-byte read at 18 fails (18
    // + 4 = 22 > 20), while a 3-byte read at 17 (ending at 20) succeeds.
    if (offset + into.size() > failAt_) {
      reached_ = true;
      throw Error("the source failed");
    }
    std::memcpy(into.data(), bytes_.data() + offset, into.size());
  }

  // Whether a read reached the failing byte.
  bool reached() const { return reached_; }

private:
  const std::string& bytes_;
  std::uint64_t failAt_;
  bool reached_ = false;
};

// The source's own error comes out of every reader as it was thrown, libjpeg's
// longjmp and the other libraries' callbacks in between, whether it fails in the
// headers or in the pixels. A reader that reads only its samples (BMP's) may never
// reach a byte in the middle or at the end; it must reach the headers'.
TEST(PictureReaderTest, TheSourcesOwnErrorComesOutAsItIs) {
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  testing::inFolder(dir.path(),
                    "cjpeg large.ppm > p.jpg && cjpeg -progressive large.ppm > q.jpg && cp large.png p.png && "
                    "convert large.ppm p.gif && cwebp -quiet large.png -o p.webp && convert large.ppm BMP3:p.bmp");
  for (const char* name : {"p.jpg", "q.jpg", "p.png", "p.gif", "p.webp", "p.bmp"}) {
    const std::string bytes = testing::readFile(dir.path() / name);
    // Byte 20 lies in the headers of every file, and the middle byte and the last byte fail while
    // pixels are decoded.
    for (const std::uint64_t failAt :
         {std::uint64_t{20}, std::uint64_t{bytes.size() / 2}, std::uint64_t{bytes.size() - 1}}) {
      FailingSource source(bytes, failAt);
      const std::string thrown = testing::whatThrown<Error>([&] {
        const auto reader = openPicture(source);
        const testing::Grid grid = testing::gridOf(reader->width(), reader->height());
        reader->readSamples(grid.ys, grid.xs);
      });
      // A failure at byte 20 must always be met; later bytes may never be read by a reader that
      // reads only the rows it samples.
      EXPECT_TRUE(source.reached() || failAt != 20) << name;
      // When the failure is met, it must come out with the source's own message and not as a
      // reader's refusal; when it is not met, nothing may be thrown, which whatThrown reports as
      // "no error".
      EXPECT_EQ(thrown, source.reached() ? "the source failed" : "no error") << name << " failing at " << failAt;
    }
  }
}

}  // namespace
}  // namespace pixtile
