/*
 * Picks a reader by a file's first bytes and maps sampling of the picture as it stands onto the
 * picture as stored. openPicture reads up to twelve bytes, takes the first signature they begin,
 * and hands the source to that format's open function. readSamples checks the shown rows and
 * columns and turns them into ascending stored indices through OrientationMap. The subclass's
 * readStored then fills a stored grid, which is rearranged into the shown order unless the
 * orientation is normal.
 */
#include "readers/picture_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "readers/bmp_picture.h"
#include "readers/gif_picture.h"
#include "readers/jpeg_picture.h"
#include "readers/png_picture.h"
#include "readers/webp_picture.h"

namespace pixtile {
namespace {

// Refuses a negative value, one at or past limit, or one not greater than the one before, so
// repeats fail and an empty span passes.
void requireAscendingInside(std::span<const std::int32_t> values, std::int32_t limit, const char* what) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] < 0 || values[i] >= limit || (i > 0 && values[i] <= values[i - 1])) {
      throw std::invalid_argument(std::string(what) + " must ascend inside the picture");
    }
  }
}

// The stored rows or columns that shown ones come from: the same, or counted from the
// far side, which turns them round so that they ascend again.
std::vector<std::int32_t> storedIndices(std::span<const std::int32_t> shown, bool mirrored, std::int32_t side) {
  // A mirrored side is reversed before being counted from the far end, so the result ascends
  // again: shown {0, 2} with side 5 becomes {2, 0}, then {2, 4}.
  std::vector<std::int32_t> stored(shown.begin(), shown.end());
  if (mirrored) {
    std::reverse(stored.begin(), stored.end());
    for (std::int32_t& index : stored) {
      index = side - 1 - index;
    }
  }
  return stored;
}

// A kind's first bytes; '?' stands for any byte (WebP's RIFF size).
struct Signature {
  PictureKind kind;
  std::string_view bytes;
};

// The first entry that the bytes begin wins. An empty file begins every entry, so it lands on BMP.
constexpr std::array<Signature, 6> kSignatures = {{
    {PictureKind::bmp, "BM"},
    {PictureKind::png, "\x89PNG\r\n\x1A\n"},
    {PictureKind::jpeg, "\xFF\xD8\xFF"},
    {PictureKind::gif, "GIF87a"},
    {PictureKind::gif, "GIF89a"},
    {PictureKind::webp, "RIFF????WEBP"},
}};
// Must be at least the longest entry (WebP's 12 bytes), since openPicture reads only this many.
constexpr std::size_t kLongestSignature = 12;

// Whether the first bytes of a file begin the signature, or all of them when the file
// is shorter.
bool begins(const Signature& signature, std::span<const std::uint8_t> first) {
  // Only the bytes the file has are compared: a two-byte file "GI" begins both GIF entries.
  const std::size_t count = std::min(first.size(), signature.bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (signature.bytes[i] != '?' && static_cast<std::uint8_t>(signature.bytes[i]) != first[i]) {
      return false;
    }
  }
  return true;
}

// The length of BMP's file header: a file shorter than this that begins no signature
// is refused as a BMP cut short, as every short file always was.
constexpr std::uint64_t kBmpFileHeaderBytes = 14;

}  // namespace

std::string_view kindName(PictureKind kind) {
  switch (kind) {
    case PictureKind::bmp: return "BMP";
    case PictureKind::png: return "PNG";
    case PictureKind::jpeg: return "JPEG";
    case PictureKind::gif: return "GIF";
    case PictureKind::webp: return "WebP";
  }
  return {};
}

std::optional<PictureKind> pictureKindOf(std::span<const std::uint8_t> first) {
  const auto signature = std::find_if(kSignatures.begin(), kSignatures.end(),
                                      [&](const Signature& candidate) { return begins(candidate, first); });
  if (signature == kSignatures.end()) {
    return std::nullopt;
  }
  return signature->kind;
}

PictureReader::PictureReader(PictureKind kind, std::int32_t storedWidth, std::int32_t storedHeight,
                             Orientation orientation)
    : kind_(kind), storedWidth_(storedWidth), storedHeight_(storedHeight), orientation_(orientation) {}

std::int32_t PictureReader::width() const {
  // A transposing orientation swaps the stored sides: stored 400 x 300 with tag 6 stands 300 x
  // 400.
  return OrientationMap::of(orientation_).transposes ? storedHeight_ : storedWidth_;
}

std::int32_t PictureReader::height() const {
  return OrientationMap::of(orientation_).transposes ? storedWidth_ : storedHeight_;
}

SampledPixels PictureReader::readSamples(std::span<const std::int32_t> ys, std::span<const std::int32_t> xs) {
  requireAscendingInside(ys, height(), "rows");
  requireAscendingInside(xs, width(), "columns");
  const OrientationMap map = OrientationMap::of(orientation_);
  // A transposed picture's shown rows are its stored columns, and its columns its rows.
  const std::span<const std::int32_t> fromRows = map.transposes ? xs : ys;
  const std::span<const std::int32_t> fromColumns = map.transposes ? ys : xs;
  const std::vector<std::int32_t> rows = storedIndices(fromRows, map.mirrorsY, storedHeight_);
  const std::vector<std::int32_t> columns = storedIndices(fromColumns, map.mirrorsX, storedWidth_);
  // The same count serves both grids, because transposing only swaps which list gives rows.
  const std::size_t count = ys.size() * xs.size();
  // The alphas start at 255, as readStored expects; a format without alpha leaves them so.
  SampledPixels stored{std::vector<Colour>(count), std::vector<std::uint8_t>(count, 255)};
  readStored(rows, columns, stored);
  // With no mapping, rows and columns equal ys and xs, so the stored grid is already in shown
  // order.
  if (orientation_ == Orientation::normal) {
    return stored;
  }
  SampledPixels shown{std::vector<Colour>(count), std::vector<std::uint8_t>(count)};
  for (std::size_t i = 0; i < ys.size(); ++i) {
    for (std::size_t j = 0; j < xs.size(); ++j) {
      // The stored grid is laid out rows.size() x columns.size(). For a transposing orientation
      // this is xs.size() x ys.size().
      const std::size_t fromRow = map.transposes ? j : i;
      const std::size_t fromColumn = map.transposes ? i : j;
      // A mirrored index list was reversed, so counting from its end undoes that. For tag 6 with
      // three xs, shown column j = 0 comes from stored row 2 of the list.
      const std::size_t row = map.mirrorsY ? rows.size() - 1 - fromRow : fromRow;
      const std::size_t column = map.mirrorsX ? columns.size() - 1 - fromColumn : fromColumn;
      shown.colours[i * xs.size() + j] = stored.colours[row * columns.size() + column];
      shown.alphas[i * xs.size() + j] = stored.alphas[row * columns.size() + column];
    }
  }
  return shown;
}

ReasonWords wordsOf(PictureReason reason) {
  switch (reason) {
    case PictureReason::notPicture:
      return {Refusal::invalid,
              [](const ReadFacts&) {
                return std::string(
                    "BMP、PNG、JPEG、GIF、WebP のどの画像でもありません (先頭のバイトがどの形式とも合いません)。"
                    "このどれかで保存し直してください (例: convert in.tif out.png)。");
              },
              [](const ReadFacts&) {
                return std::string(
                    "not a picture that can be read: it is none of BMP, PNG, JPEG, GIF and WebP (its first bytes "
                    "match none of them); save it as one of these (e.g. convert in.tif out.png)");
              }};
  }
  // Reached only for a value outside PictureReason's enumerators; both word makers are null.
  return {Refusal::invalid, nullptr, nullptr};
}

std::unique_ptr<PictureReader> openPicture(ByteSource& source, const BmpLimits& limits) {
  std::array<std::uint8_t, kLongestSignature> bytes{};
  const auto count = static_cast<std::size_t>(source.lengthUpTo(kLongestSignature));
  const std::span<std::uint8_t> first = std::span(bytes).first(count);
  // readAt is skipped for an empty file, whose span is empty.
  if (count > 0) {
    source.readAt(0, first);
  }
  const std::optional<PictureKind> kind = pictureKindOf(first);
  // Unmatched bytes are refused only once the file holds a full BMP file header. A shorter file
  // falls to the BMP reader through value_or.
  if (!kind && source.lengthUpTo(kBmpFileHeaderBytes) >= kBmpFileHeaderBytes) {
    throw PictureKindError(PictureReason::notPicture, {});
  }
  switch (kind.value_or(PictureKind::bmp)) {
    case PictureKind::bmp: return openBmp(source, limits);
    case PictureKind::png: return openPng(source, limits);
    case PictureKind::jpeg: return openJpeg(source, limits);
    case PictureKind::gif: return openGif(source, limits);
    case PictureKind::webp: return openWebp(source, limits);
  }
  // Reached only for a value outside PictureKind's enumerators.
  return openBmp(source, limits);
}

}  // namespace pixtile
