/*
 * Reads and checks the headers when a BmpReader is made, then decodes the pixel data on each read
 * call. decode skips an empty picture and otherwise sends the pixel data to the run-length or the
 * uncompressed decoder. Both decoders drive a RowSink: PlacedRows passes each file row to the
 * caller's placeOf and decodes whole rows, while ListedRows holds the requested rows sorted into
 * file order and writes each one's samples into its stretch of one flat array.
 */
#include "bmp/bmp_reader.h"

#include <algorithm>
#include <stdexcept>

#include "bmp/bmp_decoder.h"
#include "bmp/bmp_pixels.h"
#include "bmp/bmp_rle.h"

namespace pixtile {
namespace {

void decode(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink) {
  // A picture with no rows has no pixel data to read, so the source is never touched.
  if (layout.height == 0) {
    return;
  }
  if (layout.runLengths()) {
    decodeRunLengths(source, layout, columns, sink);
  } else {
    decodeUncompressed(source, layout, columns, sink);
  }
}

// Rows wherever the caller's placeOf says, asked about one after the other.
class PlacedRows final : public RowSink {
public:
  PlacedRows(const BmpLayout& layout, const BmpReader::RowPlace& placeOf) : layout_(layout), placeOf_(placeOf) {}

  // Asks placeOf about each file row once, in order, until a wanted row at or after fileRow is
  // found. For example, if only file rows 2 and 5 are wanted, nextWanted(0) asks about rows 0 to 2
  // and returns 2, and nextWanted(3) asks about 3 to 5 and returns 5.
  std::int32_t nextWanted(std::int32_t fileRow) override {
    while (found_ < fileRow) {
      if (asked_ == layout_.height) {
        // found_ stays at height, so every later call returns height without asking again.
        return found_ = layout_.height;
      }
      place_ = placeOf_(layout_.yOf(asked_));
      if (place_ != nullptr) {
        found_ = asked_;
      }
      ++asked_;
    }
    return found_;
  }
  // Only valid for the row nextWanted has just returned, since place_ holds that row's place
  // alone.
  Colour* place(std::int32_t) override { return place_; }
  void done(std::int32_t) override {}

private:
  const BmpLayout& layout_;
  const BmpReader::RowPlace& placeOf_;
  std::int32_t asked_ = 0;   // the first row not asked about yet
  std::int32_t found_ = -1;  // the last wanted row found, whose place is place_
  Colour* place_ = nullptr;
};

// The rows of a list, each into its own stretch of one array, and their alphas into
// another where one is given.
class ListedRows final : public RowSink {
public:
  ListedRows(const BmpLayout& layout, std::span<const std::int32_t> ys, std::size_t columns, Colour* samples,
             std::uint8_t* alphas)
      : layout_(layout), columns_(columns), samples_(samples), alphas_(alphas) {
    for (const std::int32_t y : ys) {
      fileRows_.push_back(layout.fileRowOf(y));
    }
    // The ys ascend down the picture, so their bottom-up file rows descend; reversing them makes
    // them ascend as nextWanted requires.
    if (!layout.topDown) {
      std::reverse(fileRows_.begin(), fileRows_.end());
    }
  }

  std::int32_t nextWanted(std::int32_t fileRow) override {
    // next_ only moves forward, so the decoders must ask in ascending file-row order.
    while (next_ < fileRows_.size() && fileRows_[next_] < fileRow) {
      ++next_;
    }
    return next_ < fileRows_.size() ? fileRows_[next_] : layout_.height;
  }
  // Asked about the row nextWanted has just given.
  Colour* place(std::int32_t) override { return samples_ + index() * columns_; }
  std::uint8_t* alphaPlace(std::int32_t) override {
    return alphas_ == nullptr ? nullptr : alphas_ + index() * columns_;
  }
  void done(std::int32_t) override {}
  std::span<const std::int32_t> knownRows() const override { return fileRows_; }

private:
  // The list runs down the picture; its file rows run up it when the file is bottom-up.
  std::size_t index() const { return layout_.topDown ? next_ : fileRows_.size() - 1 - next_; }

  const BmpLayout& layout_;
  std::size_t columns_;
  Colour* samples_;
  std::uint8_t* alphas_;
  std::vector<std::int32_t> fileRows_;  // ascending
  std::size_t next_ = 0;
};

void requireAscendingInside(std::span<const std::int32_t> values, std::int32_t limit, const char* what) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Equal neighbours are refused too, so each row or column is read once.
    if (values[i] < 0 || values[i] >= limit || (i > 0 && values[i] <= values[i - 1])) {
      throw std::invalid_argument(std::string(what) + " must ascend inside the picture");
    }
  }
}

}  // namespace

BmpReader::BmpReader(ByteSource& source, const BmpLimits& limits)
    : source_(source), layout_(readBmpHeaders(source, limits)) {}

BmpReader::~BmpReader() = default;

std::int32_t BmpReader::width() const { return layout_.width; }
std::int32_t BmpReader::height() const { return layout_.height; }
bool BmpReader::hasAlpha() const { return layout_.hasAlpha(); }

void BmpReader::readRowsInto(const RowPlace& placeOf) {
  PlacedRows sink(layout_, placeOf);
  decode(source_, layout_, Columns::every(layout_.width), sink);
}

std::vector<Colour> BmpReader::readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs) {
  // An empty alphas span means no alphas are written.
  return readSamples(ys, xs, {});
}

std::vector<Colour> BmpReader::readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs,
                                           std::span<std::uint8_t> alphas) {
  requireAscendingInside(ys, layout_.height, "rows");
  requireAscendingInside(xs, layout_.width, "columns");
  std::vector<Colour> samples(ys.size() * xs.size());
  // Alphas must fit the samples exactly, for example 3 rows by 4 columns needs 12.
  if (!alphas.empty() && alphas.size() != samples.size()) {
    throw std::invalid_argument("one alpha for each sample");
  }
  ListedRows sink(layout_, ys, xs.size(), samples.data(), alphas.empty() ? nullptr : alphas.data());
  decode(source_, layout_, Columns::listed(xs), sink);
  return samples;
}

}  // namespace pixtile
