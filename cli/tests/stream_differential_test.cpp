// A picture given as a file, piped in (cat f | pixtile-convert -) and redirected to
// standard input (pixtile-convert - < f) gives the same page, byte for byte, or the same
// message and explanation, for every file: generated BMP files of every depth and
// header, hand-made RLE streams of every escape, and all of them cut short, altered and
// made huge; and pictures of every kind as Debian's tools write them, whole and cut
// short.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/tests/converter_run.h"
#include "testing/bmp_builder.h"
#include "testing/bmp_fixtures.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

using testing::bmpFile;
using testing::kBmpRle4;
using testing::kBmpRle8;

struct Picture {
  std::string name;
  std::string bytes;
};

std::string bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

std::string repeated(const std::string& piece, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += piece;
  }
  return all;
}

// The file with a little-endian 32-bit word put in at offset.
std::string patched(std::string file, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    file[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  }
  return file;
}

// RLE streams of every escape: jumps (one pixel at a time, and none at all), absolute
// stretches that pass a row's end, ends of line, an end of picture, and none.
std::vector<Picture> runLengthPictures() {
  const testing::BmpFormat rle8{.width = 8, .height = 2, .depth = 8, .compression = kBmpRle8, .palette = {0, 0xFF}};
  const testing::BmpFormat rle4{.width = 9, .height = 3, .depth = 4, .compression = kBmpRle4, .palette = {0, 0xFF00}};
  return {
      {"rle8 one-pixel jumps", bmpFile(rle8, repeated(bytes({1, 1, 0, 2, 1, 0}), 8) + bytes({0, 1}))},
      {"rle8 zero jumps", bmpFile(rle8, repeated(bytes({0, 2, 0, 0}), 40) + bytes({8, 1, 0, 0, 8, 1, 0, 1}))},
      {"rle8 jump down", bmpFile(rle8, bytes({2, 1, 0, 2, 3, 1, 4, 1, 0, 1}))},
      {"rle8 stretch past the row", bmpFile(rle8, bytes({0, 11, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1}))},
      {"rle8 runs past the row", bmpFile(rle8, bytes({20, 1, 0, 0, 20, 1}))},
      {"rle8 no end of picture", bmpFile(rle8, bytes({8, 1, 0, 0, 8, 1}))},
      {"rle8 early end of picture", bmpFile(rle8, bytes({3, 1, 0, 1}))},
      {"rle4 one-pixel jumps", bmpFile(rle4, repeated(bytes({1, 0x11, 0, 2, 1, 0}), 12) + bytes({0, 1}))},
      {"rle4 zero jumps", bmpFile(rle4, repeated(bytes({0, 2, 0, 0}), 30) + bytes({9, 0x10, 0, 1}))},
      {"rle4 stretch past the row", bmpFile(rle4, bytes({0, 13, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0, 0, 1}))},
      {"rle8 of a huge picture",
       bmpFile({.width = 30000, .height = 30000, .depth = 8, .compression = kBmpRle8, .palette = {0}},
               repeated(bytes({0, 2, 0, 0}), 50))},
  };
}

// Every picture as it is, cut short at many lengths, with bytes of its headers altered,
// and with a huge size in its header.
std::vector<Picture> pictures() {
  std::vector<Picture> base = runLengthPictures();
  for (const testing::BmpFixture& fixture : testing::bmpFixtures()) {
    base.push_back({fixture.name, fixture.bytes});
  }
  std::vector<Picture> all;
  for (const Picture& picture : base) {
    all.push_back(picture);
    const std::size_t size = picture.bytes.size();
    for (std::size_t length = 0; length < size; length += std::max<std::size_t>(size / 4, 1)) {
      all.push_back({picture.name + " cut at " + std::to_string(length), picture.bytes.substr(0, length)});
    }
    all.push_back({picture.name + " cut by one", picture.bytes.substr(0, size - 1)});
    if (size >= 26) {
      all.push_back({picture.name + " huge and cut", patched(patched(picture.bytes, 18, 40000), 22, 30000)});
      all.push_back({picture.name + " far pixel data", patched(picture.bytes, 10, 0x7FFFFFF0)});
      std::string altered = picture.bytes;
      altered[28] = static_cast<char>(altered[28] ^ 0x0F);  // the depth
      all.push_back({picture.name + " of another depth", altered});
    }
  }
  return all;
}

// The run's status, page and what it said, the picture's name there as standard
// input's.
std::string outcome(const ConverterRun& run, const std::string& name) {
  std::string err = run.err;
  for (std::size_t at = err.find(name); at != std::string::npos; at = err.find(name, at + 1)) {
    err.replace(at, name.size(), "-");
  }
  return "status " + std::to_string(run.exitStatus) + "\n" + err + run.out;
}

// The three outcomes of one picture, as a file, piped and redirected; they must agree.
struct ThreeWays {
  std::string fromFile;
  std::string piped;
  std::string redirected;
};

ThreeWays threeWays(const testing::TempDir& dir, const std::string& bytes) {
  testing::writeFile(dir.path() / "picture.bmp", bytes);
  const int fd = open((dir.path() / "picture.bmp").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  // The three at once, each a process of its own.
  auto file = std::async(std::launch::async, [&] {
    return outcome(runConverter(dir.path(), {"--table", "-o", "-", "picture.bmp"}), "picture.bmp");
  });
  auto piped = std::async(std::launch::async, [&] {
    return outcome(runConverter(dir.path(), {"--table", "-"}, ErrorOutput::pipe, dir.path() / "picture.bmp"), "-");
  });
  ThreeWays ways;
  ways.redirected = outcome(runConverterOn(dir.path(), {"--table", "-"}, fd), "-");
  close(fd);
  ways.fromFile = file.get();
  ways.piped = piped.get();
  return ways;
}

// Under AddressSanitizer, where each run of the converter costs many times its time,
// every fourth file: the same ways in, cut and altered the same ways, under its eyes,
// while the release build compares every file.
#ifdef __SANITIZE_ADDRESS__
constexpr std::size_t kEveryNth = 4;
#else
constexpr std::size_t kEveryNth = 1;
#endif

TEST(StreamDifferentialTest, AFileAPipeAndRedirectedInputAgreeOnEveryFile) {
  const testing::TempDir dir;
  const std::vector<Picture> all = pictures();
  for (std::size_t index = 0; index < all.size(); index += kEveryNth) {
    const Picture& picture = all[index];
    SCOPED_TRACE(picture.name);
    const ThreeWays ways = threeWays(dir, picture.bytes);
    EXPECT_EQ(ways.piped, ways.fromFile);
    EXPECT_EQ(ways.redirected, ways.fromFile);
  }
  EXPECT_GT(all.size(), 250u);
}

// Every kind, written by Debian's tools from one picture with alpha: a page from each
// way in, the same; and each cut short, inside its headers and inside its picture,
// refused as cut short every way in, the pipe included (a compressed picture's decoder
// asks for more than a pipe has). Two bytes short, as a GIF's last byte, its trailer,
// comes after the first frame, all of it that is read.
TEST(StreamDifferentialTest, EveryKindOfPictureAgreesAndIsCutShortOnAPipeToo) {
  const testing::TempDir dir;
  const ConverterRun made =
      runCommand(dir.path(),
                 {"sh", "-c",
                  "/usr/bin/convert rose: -resize 150x100! -alpha set -channel A -fx 'i/w' +channel source.png && "
                  "/usr/bin/convert source.png -alpha off source.ppm && "
                  "/usr/bin/convert source.png bmp5.bmp && cjpeg -progressive source.ppm > progressive.jpg && "
                  "cjpeg source.ppm > baseline.jpg && /usr/bin/convert source.png -channel A -threshold 50% +channel "
                  "picture.gif && cwebp -quiet source.png -o lossy.webp && cwebp -quiet -lossless source.png -o "
                  "lossless.webp"},
                 -1, {}, ErrorOutput::pipe);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  for (const char* name :
       {"source.png", "bmp5.bmp", "progressive.jpg", "baseline.jpg", "picture.gif", "lossy.webp", "lossless.webp"}) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::readFile(dir.path() / name);
    const ThreeWays whole = threeWays(dir, bytes);
    EXPECT_TRUE(whole.fromFile.starts_with("status 0\n<HTML>")) << whole.fromFile.substr(0, 300);
    EXPECT_EQ(whole.piped, whole.fromFile);
    EXPECT_EQ(whole.redirected, whole.fromFile);
    for (const std::size_t length : {std::size_t{20}, bytes.size() / 2, bytes.size() - 2}) {
      SCOPED_TRACE(length);
      const ThreeWays cut = threeWays(dir, bytes.substr(0, length));
      EXPECT_TRUE(cut.fromFile.starts_with("status 1\npixtile-convert: -: ｽﾄﾘｰﾑからの読み込みｴﾗｰ. ")) << cut.fromFile;
      EXPECT_EQ(cut.piped, cut.fromFile);
      EXPECT_EQ(cut.redirected, cut.fromFile);
    }
  }
}

}  // namespace
}  // namespace pixtile::cli