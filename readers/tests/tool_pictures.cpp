/*
 * Writes the generated source pictures that the reader tests start from, and compares what a
 * reader returns with them. writeSources draws a gradient-and-checker pattern, an alpha variant
 * and their 16-bit forms as Netpbm files, then has the Netpbm tools make the PNGs from them. Other
 * tests convert these files further through inFolder. readPicture samples a file on gridOf's grid,
 * and difference samples the reference on the same grid and reports the first disagreement.
 */
#include "tool_pictures.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/byte_source.h"
#include "core/nearest_neighbour.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::testing {

NetpbmPicture sourcePattern(std::int32_t width, std::int32_t height) {
  NetpbmPicture picture{width, height, {}, {}};
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Cells 9 columns wide and 7 rows high alternate between a fixed blue of 200 and a blue that
      // varies from 40 to 103 inside the cell.
      const bool step = (x / 9 + y / 7) % 2 == 0;
      // Red rises from 0 at the left edge to 255 at the right, and green does the same down the
      // picture: with width 347, x = 173 gives 173 * 255 / 346 = 127. max(..., 1) keeps a
      // one-pixel-wide picture from dividing by zero.
      picture.colours.push_back(Colour::fromRgb(static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)),
                                                static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)),
                                                static_cast<std::uint8_t>(step ? 40 + (x * 3 + y * 5) % 64 : 200)));
      picture.alphas.push_back(255);
    }
  }
  return picture;
}

NetpbmPicture alphaPattern(std::int32_t width, std::int32_t height) {
  NetpbmPicture picture = sourcePattern(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      // Patches of 10 x 10 cycle through transparent, opaque and a varying alpha: at x = 20, y = 0
      // the patch is 2 and the alpha is 140 % 256 = 140.
      const int patch = (x / 10 + y / 10) % 3;
      picture.alphas[at] = static_cast<std::uint8_t>(patch == 0 ? 0 : patch == 1 ? 255 : (x * 7 + y * 3) % 256);
    }
  }
  return picture;
}

namespace {

// The pattern's channels widened to 16 bits, with a low byte of their own that a
// decoder which rounds instead of cutting would carry into the top one.
Netpbm16 wide16(const NetpbmPicture& picture, bool alpha) {
  Netpbm16 wide{picture.width, picture.height, alpha, {}};
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    // The low byte always has its top bit set, so rounding the 16-bit value to 8 bits would raise
    // the high byte, while cutting keeps it. For example, pixel 1 gets 37 | 0x80 = 0xA5, and a red
    // of 0x12 becomes 0x12A5. Channels are stored pixel by pixel as R, G, B, and then A when there
    // is alpha.
    const auto low = static_cast<std::uint16_t>((i * 37) % 256 | 0x80);
    const Colour colour = picture.colours[i];
    for (const std::uint8_t channel : {colour.red(), colour.green(), colour.blue()}) {
      wide.channels.push_back(static_cast<std::uint16_t>(channel << 8 | low));
    }
    if (alpha) {
      wide.channels.push_back(static_cast<std::uint16_t>(picture.alphas[i] << 8 | low));
    }
  }
  return wide;
}

}  // namespace

void writeSources(const std::filesystem::path& folder) {
  for (const auto& [name, width, height] :
       {std::tuple{"small", kSmallWidth, kSmallHeight}, std::tuple{"large", kLargeWidth, kLargeHeight}}) {
    const std::string base = (folder / name).string();
    const NetpbmPicture opaque = sourcePattern(width, height);
    const NetpbmPicture translucent = alphaPattern(width, height);
    writeFile(base + ".ppm", ppm(opaque));
    writeFile(base + ".pam", pam(translucent));
    writeFile(base + "16.ppm", netpbm16(wide16(opaque, false)));
    writeFile(base + "16.pam", netpbm16(wide16(translucent, true)));
    // The PNGs are made from the files just written: name-alpha.png from the translucent PAM,
    // name.png from the opaque PPM.
    inFolder(folder, std::string("pamtopng ") + name + ".pam > " + name + "-alpha.png && pnmtopng " + name + ".ppm > " +
                         name + ".png");
  }
}

std::string inFolder(const std::filesystem::path& folder, const std::string& script) {
  // The folder is passed as $1 rather than written into the script, so its path needs no quoting
  // inside the script; "sh" fills $0.
  const auto output = commandOutput({"sh", "-c", "cd \"$1\" && " + script, "sh", folder.string()});
  // A failed command records a non-fatal failure and returns an empty string, so the calling test
  // goes on.
  if (!output) {
    ADD_FAILURE() << "the tools failed: " << script;
    return {};
  }
  return *output;
}

Grid gridOf(std::int32_t width, std::int32_t height) {
  Grid grid;
  // At most 80 columns and 80 rows are sampled; a picture narrower than 80 gets as many columns as
  // it has pixels, and a 0-wide picture gets none.
  const std::int32_t columns = std::min(width, 80);
  const std::int32_t rows = std::min(height, 80);
  for (std::int32_t i = 0; i < columns; ++i) {
    grid.xs.push_back(nearestSourceIndex(i, width, columns));
  }
  for (std::int32_t i = 0; i < rows; ++i) {
    grid.ys.push_back(nearestSourceIndex(i, height, rows));
  }
  return grid;
}

NetpbmPicture sampled(const NetpbmPicture& picture, const Grid& grid) {
  NetpbmPicture samples{static_cast<std::int32_t>(grid.xs.size()), static_cast<std::int32_t>(grid.ys.size()), {}, {}};
  // Rows are outer and columns inner, which is the row-major order that difference indexes the
  // samples by.
  for (const std::int32_t y : grid.ys) {
    for (const std::int32_t x : grid.xs) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      samples.colours.push_back(picture.colours[at]);
      samples.alphas.push_back(picture.alphas[at]);
    }
  }
  return samples;
}

ReadPicture readPicture(const std::filesystem::path& file) {
  const std::string bytes = testing::readFile(file);
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  const std::unique_ptr<PictureReader> reader = openPicture(source);
  ReadPicture read{reader->kind(), reader->width(), reader->height(), gridOf(reader->width(), reader->height()), {}};
  read.pixels = reader->readSamples(read.grid.ys, read.grid.xs);
  return read;
}

std::string difference(const ReadPicture& read, const NetpbmPicture& reference) {
  std::ostringstream said;
  if (read.width != reference.width || read.height != reference.height) {
    said << "the reader's picture is " << read.width << " x " << read.height << ", the reference's " << reference.width
         << " x " << reference.height;
    return said.str();
  }
  const NetpbmPicture expected = sampled(reference, read.grid);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < expected.colours.size(); ++i) {
    const bool alphaDiffers = read.pixels.alphas[i] != expected.alphas[i];
    // Fully transparent reference pixels have only their alpha compared, never their colour.
    const bool colourDiffers = expected.alphas[i] != 0 && read.pixels.colours[i] != expected.colours[i];
    // The post-increment test describes only the first differing sample while every difference is
    // still counted; that sample's grid column is i % columns and its row is i / columns.
    if ((alphaDiffers || colourDiffers) && differing++ == 0) {
      const std::size_t columns = read.grid.xs.size();
      said << "at (" << read.grid.xs[i % columns] << ", " << read.grid.ys[i / columns] << ") the reader gives "
           << std::hex << read.pixels.colours[i].value() << " alpha " << std::dec << int{read.pixels.alphas[i]}
           << ", the reference " << std::hex << expected.colours[i].value() << " alpha " << std::dec
           << int{expected.alphas[i]};
    }
  }
  // An empty result means every sample agreed.
  if (differing > 0) {
    said << " (" << differing << " of " << expected.colours.size() << " samples differ)";
  }
  return said.str();
}

}  // namespace pixtile::testing
