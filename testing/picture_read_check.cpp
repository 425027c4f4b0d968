/*
 * Runs one picture's bytes through an opener and the reader it gives, and turns every broken
 * promise into std::logic_error. refusalOf tells a reader's refusal from a fault, and sample reads
 * a grid of rows and columns and checks its shape. readEveryWay reads a first grid, then rereads
 * other grids and compares them wherever they cross it; when the first read refuses, it checks
 * instead that a corners read refuses alike.
 */
#include "testing/picture_read_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/error.h"
#include "core/picture_error.h"
#include "bmp/bmp_error.h"

namespace pixtile::testing {
namespace {

// Broken promises are logic errors, which refusalOf passes on untouched, so a check failing inside
// a read is never mistaken for a refusal.
void require(bool holds, const char* promise) {
  if (!holds) {
    throw std::logic_error(promise);
  }
}

bool pictureMessage(const std::string& message) {
  // A refusal must carry one of two exact texts, or a text that starts with the given prefix.
  return message == "ｽﾄﾘｰﾑからの読み込みｴﾗｰ" || message == "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です" ||
         message.starts_with("画像が大きすぎます (");
}

// The refusal body throws, checked, as its message; none when it throws nothing.
template <typename Body>
std::optional<std::string> refusalOf(const Body& body) {
  try {
    body();
  } catch (const Error& error) {
    const bool reader =
        dynamic_cast<const PictureError*>(&error) != nullptr || dynamic_cast<const BmpError*>(&error) != nullptr;
    require(reader, "a reader threw an error of another kind");
    require(pictureMessage(error.what()), "a refusal with a message no reader gives");
    require(!error.explanation().empty(), "a refusal without an explanation");
    return std::string(error.what());
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw std::logic_error(std::string("a reader threw something that is no refusal: ") + error.what());
  }
  return std::nullopt;
}

std::vector<std::int32_t> spaced(std::int32_t limit, std::int32_t every) {
  std::vector<std::int32_t> values;
  // Starts halfway into the first step: spaced(10, 3) gives 1, 4, 7, and spaced(n, 1) gives every
  // value from 0 to n - 1.
  for (std::int32_t value = every / 2; value < limit; value += every) {
    values.push_back(value);
  }
  return values;
}

std::vector<std::int32_t> every(std::int32_t limit) { return spaced(limit, 1); }

// About count values spread over 0 .. limit - 1, the first and the last among them.
std::vector<std::int32_t> spread(std::int32_t limit, std::int32_t count) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < count && i < limit; ++i) {
    // Widened to 64 bits so that (limit - 1) * i cannot overflow; spread(10, 3) gives 0, 4 and 9.
    const auto value = static_cast<std::int32_t>(std::int64_t{limit - 1} * i / std::max(count - 1, 1));
    // A value equal to the previous one is kept once, so the list stays strictly ascending.
    if (values.empty() || value > values.back()) {
      values.push_back(value);
    }
  }
  return values;
}

struct Sampled {
  std::vector<std::int32_t> ys;
  std::vector<std::int32_t> xs;
  // One colour and one alpha for each crossing, row by row: crossing (i, j) sits at i * xs.size()
  // + j.
  SampledPixels pixels;
};

Sampled sample(PictureReader& reader, std::vector<std::int32_t> ys, std::vector<std::int32_t> xs) {
  Sampled sampled{std::move(ys), std::move(xs), {}};
  sampled.pixels = reader.readSamples(sampled.ys, sampled.xs);
  const std::size_t count = sampled.ys.size() * sampled.xs.size();
  require(sampled.pixels.colours.size() == count && sampled.pixels.alphas.size() == count,
          "readSamples gave the wrong number of samples");
  for (const Colour colour : sampled.pixels.colours) {
    require(colour.value() >> 24 == 0, "a colour has a non-zero top byte");
  }
  return sampled;
}

// Every crossing of part's rows and columns that whole has too holds the same pixel.
void requireAgreement(const Sampled& whole, const Sampled& part) {
  for (std::size_t i = 0; i < part.ys.size(); ++i) {
    // Binary search, which works because every list of rows and columns built here is ascending; a
    // row that whole never read is skipped.
    const auto row = std::lower_bound(whole.ys.begin(), whole.ys.end(), part.ys[i]);
    if (row == whole.ys.end() || *row != part.ys[i]) {
      continue;
    }
    for (std::size_t j = 0; j < part.xs.size(); ++j) {
      const auto column = std::lower_bound(whole.xs.begin(), whole.xs.end(), part.xs[j]);
      if (column == whole.xs.end() || *column != part.xs[j]) {
        continue;
      }
      const std::size_t at = static_cast<std::size_t>(row - whole.ys.begin()) * whole.xs.size() +
                             static_cast<std::size_t>(column - whole.xs.begin());
      const std::size_t partAt = i * part.xs.size() + j;
      require(whole.pixels.colours[at] == part.pixels.colours[partAt] &&
                  whole.pixels.alphas[at] == part.pixels.alphas[partAt],
              "two reads of the same pixel disagree");
    }
  }
}

}  // namespace

std::string readEveryWay(std::string_view bytes, const BmpLimits& limits, const PictureOpener& open) {
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  std::unique_ptr<PictureReader> reader;
  if (const auto refusal = refusalOf([&] { reader = open(source, limits); })) {
    return *refusal;
  }
  const std::int32_t width = reader->width();
  const std::int32_t height = reader->height();
  require(width >= 0 && height >= 0, "a picture of negative size");
  // Up to 4096 pixels every pixel is read, and above that a spread of up to 80 rows by 80 columns:
  // a 64 x 64 picture reads all 4096, a 65 x 64 one reads a spread.
  const bool small = std::int64_t{width} * height <= 64 * 64;
  Sampled whole;
  if (const auto refusal = refusalOf([&] {
        whole = small ? sample(*reader, every(height), every(width))
                      : sample(*reader, spread(height, 80), spread(width, 80));
      })) {
    // A read of the corners alone must refuse with the same message; a corners read that throws
    // nothing also fails, since an empty optional never equals a message.
    const auto again = refusalOf([&] { sample(*reader, spread(height, 2), spread(width, 2)); });
    require(again == refusal, "reads of other samples of a picture fail otherwise");
    return *refusal;
  }
  // Every third row and column, then the corners, must match the first read wherever they cross
  // it; a small picture's first read holds every pixel, so there every sample is compared.
  requireAgreement(whole, sample(*reader, spaced(height, 3), spaced(width, 3)));
  requireAgreement(whole, sample(*reader, spread(height, 2), spread(width, 2)));
  return {};
}

}  // namespace pixtile::testing
