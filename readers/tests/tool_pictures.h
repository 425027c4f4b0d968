// The readers' tests' pictures, written by real tools from Debian's packages into a
// test's temporary folder, and decoded again by independent ones.
//
//   sourcePattern / alphaPattern / wide16Pattern --writeSources--> small.* and large.*
//     in the folder (PPM, PAM, PNG, and PPM/PAM with 16-bit channels)
//   inFolder(folder, script) --sh-- the tools --> the picture, or its decode on
//     standard output
//   gridOf(width, height) --> the rows and columns a page of that picture samples
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "readers/picture_reader.h"
#include "testing/netpbm.h"

namespace pixtile::testing {

// A picture whose colours change along both sides, smoothly and in sharp steps, so that
// every decoder has work to do and a pixel in the wrong place shows.
NetpbmPicture sourcePattern(std::int32_t width, std::int32_t height);
// The same, with alpha from transparent to opaque across it and wholly transparent
// and opaque patches.
NetpbmPicture alphaPattern(std::int32_t width, std::int32_t height);

// The two sizes every kind is made in: one read pixel for pixel, and one large enough
// that a page samples it (its rows and columns skipped).
inline constexpr std::int32_t kSmallWidth = 61, kSmallHeight = 47;
inline constexpr std::int32_t kLargeWidth = 347, kLargeHeight = 213;

// Writes SIZE.ppm, SIZE.pam, SIZE-alpha.png, SIZE.png, SIZE16.ppm and SIZE16.pam, for
// SIZE small and large, into folder.
void writeSources(const std::filesystem::path& folder);

// What the script prints, run by sh in folder; fails the test (and gives none) when it
// fails.
std::string inFolder(const std::filesystem::path& folder, const std::string& script);

// The rows and columns a page samples: up to 80 cells a side, each standing for the
// top-left pixel of its span (core/nearest_neighbour.h).
struct Grid {
  std::vector<std::int32_t> ys;
  std::vector<std::int32_t> xs;
};
Grid gridOf(std::int32_t width, std::int32_t height);

// The reference's pixels at the grid's crossings.
NetpbmPicture sampled(const NetpbmPicture& picture, const Grid& grid);

// The reader's samples of the picture in a file, at the grid of its size.
struct ReadPicture {
  PictureKind kind;
  std::int32_t width;
  std::int32_t height;
  Grid grid;
  SampledPixels pixels;
};
ReadPicture readPicture(const std::filesystem::path& file);

// Compares a reader's samples with the reference's, pixel by pixel: the alphas, and
// the colours of those pixels that are not wholly transparent (whose colour no page
// shows). Gives the first difference, or an empty text.
std::string difference(const ReadPicture& read, const NetpbmPicture& reference);

}  // namespace pixtile::testing
