/*
 * Builds the fixed list of measured pictures. Files and ImageMagick built-ins go through convert
 * into a BMP3 in a temporary folder and come back through TBitmap::loadFromFile. The drawn
 * pictures come from drawn(), which sizes a TBitmap and fills it pixel by pixel from a function of
 * the coordinates. measuredPictures returns them in a fixed order.
 */
#include "testing/measured_pictures.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "system/file_source.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::testing {
namespace {

// A picture ImageMagick makes from source (a built-in such as "rose:", or a file),
// saved as the BMP3 the reader takes.
TBitmap fromImageMagick(const std::string& source) {
  // The converted file is written into dir and read back while dir is still in scope.
  const TempDir dir;
  const std::string path = dir.file("picture.bmp");
  // commandOutput gives none for a non-zero exit, a failed start or a run past 60 seconds; the
  // "BMP3:" prefix makes convert write that BMP format.
  if (!commandOutput({"/usr/bin/convert", source, "BMP3:" + path}, std::chrono::seconds(60))) {
    throw std::runtime_error("ImageMagick's /usr/bin/convert could not make " + source +
                             " into a BMP (scripts/setup test installs it)");
  }
  FileSource file = FileSource::open(path);
  TBitmap picture;
  picture.loadFromFile(file);
  return picture;
}

// colourAt is called once per pixel, row by row and left to right within a row, which noise()
// relies on to give the same pixels every run.
template <typename ColourAt>
TBitmap drawn(std::int32_t width, std::int32_t height, ColourAt colourAt) {
  TBitmap picture;
  picture.setSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      picture.setPixel(x, y, colourAt(x, y));
    }
  }
  return picture;
}

Colour rgb(int red, int green, int blue) {
  // Each argument is cut to its low eight bits; every drawn picture here stays within 0 to 255,
  // e.g. the gradient's red is at most 79 * 3 = 237 and its blue at least 255 - 79 - 79 = 97.
  return Colour::fromRgb(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(blue));
}

// A 16 x 16 sprite of six colours, each of its pixels drawn 5 x 5: pixel art as it is
// shown enlarged.
TBitmap pixelArt() {
  constexpr std::array<std::string_view, 16> sprite = {
      "................", "......XXXX......", "....XXooooXX....", "...XooooooooX...",
      "..XooWWooooWWoX.", "..XoWWWWooWWWWX.", ".XooWWKKooWWKKoX", ".XooWWKKooWWKKoX",
      ".XoooWWooooWWooX", ".XooooooooooooX.", ".XoXXooooooXXoX.", "..XXXXXXXXXXXX..",
      "....XssssssX....", "...XssXssXssX...", "...XXX.XX.XXX...", "................"};
  for (const std::string_view row : sprite) {
    // Each row is checked against the count of rows, so the sprite must be square.
    if (row.size() != sprite.size()) {
      throw std::logic_error("the sprite's rows are not 16 pixels wide");
    }
  }
  return drawn(80, 80, [&](std::int32_t x, std::int32_t y) {
    // Each sprite cell covers 5 x 5 pixels of the 80 x 80 picture; pixel (37, 12) reads row 2,
    // column 7.
    switch (sprite[static_cast<std::size_t>(y / 5)][static_cast<std::size_t>(x / 5)]) {
      case 'X': return rgb(0, 0, 0);
      case 'o': return rgb(230, 60, 40);
      case 'W': return rgb(255, 255, 255);
      case 'K': return rgb(10, 10, 60);
      case 's': return rgb(250, 200, 150);
      // '.', and any character not listed, is the blue background.
      default: return rgb(40, 120, 200);
    }
  });
}

// Every pixel of its own colour, the same every run.
TBitmap noise() {
  // A fixed seed, so the sequence repeats every run; unsigned arithmetic wraps modulo 2^32.
  std::uint32_t state = 12345;
  return drawn(80, 80, [&](std::int32_t, std::int32_t) {
    state = state * 1103515245u + 12345u;
    // Shifting by 8 keeps the state's top 24 bits, so the colour's top byte is zero, as every
    // colour's must be.
    return Colour(state >> 8);
  });
}

}  // namespace

std::vector<MeasuredPicture> measuredPictures() {
  std::vector<MeasuredPicture> pictures;
  pictures.push_back({"photo", fromImageMagick("rose:")});
  pictures.push_back({"logo", fromImageMagick("logo:")});
  pictures.push_back({"screenshot", fromImageMagick(PIXTILE_SOURCE_DIR "/docs/window.png")});
  pictures.push_back({"sample", fromImageMagick(PIXTILE_SOURCE_DIR "/docs/sample.bmp")});
  pictures.push_back({"pixel art", pixelArt()});
  pictures.push_back(
      {"gradient", drawn(80, 80, [](std::int32_t x, std::int32_t y) { return rgb(x * 3, y * 3, 255 - x - y); })});
  pictures.push_back({"noise", noise()});
  pictures.push_back({"1 x 1", drawn(1, 1, [](std::int32_t, std::int32_t) { return rgb(200, 30, 90); })});
  pictures.push_back({"80 x 1", drawn(80, 1, [](std::int32_t x, std::int32_t) { return rgb(x * 3, 100, 40); })});
  // One pixel narrower than the 80 x 1 beside it.
  pictures.push_back({"79 x 1", drawn(79, 1, [](std::int32_t x, std::int32_t) { return rgb(x * 3, 100, 40); })});
  pictures.push_back(
      {"thin", drawn(5, 79, [](std::int32_t x, std::int32_t y) { return rgb(x * 50, y * 3, y < 40 ? 128 : 20); })});
  return pictures;
}

}  // namespace pixtile::testing
