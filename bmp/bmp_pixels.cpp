#include "bmp/bmp_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "bmp/bmp_format.h"

namespace pixtile {
namespace {

using bmp_format::u16At;
using bmp_format::u32At;

// One colour component of a masked pixel: the bits under the mask, moved down and
// brought to 8 bits. A narrower component repeats its top bits (5-bit 31 gives 255);
// a wider one keeps its top 8 bits. An empty mask gives 0.
class Component {
public:
  explicit Component(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) {
      return;
    }
    shift_ = std::countr_zero(mask);
    const int bits = static_cast<int>(std::bit_width(mask)) - shift_;
    drop_ = std::max(bits - 8, 0);
    const int kept = bits - drop_;
    for (std::uint32_t value = 0; value < (1u << kept); ++value) {
      std::uint32_t widened = value << (8 - kept);
      for (int filled = kept; filled < 8; filled *= 2) {
        widened |= widened >> filled;
      }
      widen_[value] = static_cast<std::uint8_t>(widened);
    }
  }

  std::uint8_t of(std::uint32_t pixel) const { return widen_[((pixel & mask_) >> shift_) >> drop_]; }

private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int drop_ = 0;
  std::array<std::uint8_t, 256> widen_{};
};

// The colours of one kind of uncompressed pixel, read out of a row's bytes, and the
// alphas of a picture that has them.
class PixelDecoder {
public:
  explicit PixelDecoder(const BmpLayout& layout)
      : layout_(layout),
        red_(layout.masks[0]),
        green_(layout.masks[1]),
        blue_(layout.masks[2]),
        alpha_(layout.masks[3]) {}

  // A whole row, layout_.width pixels.
  void decodeRow(const std::uint8_t* raw, Colour* out) const {
    const auto count = static_cast<std::size_t>(layout_.width);
    if (!layout_.masked && layout_.depth == 24) {
      // Every pixel but the last is followed by another one's byte, so it can be read
      // as one word instead of three single bytes; reversing the word's bytes then
      // puts blue, green and red in place (compilers make that one instruction).
      for (std::size_t x = 0; x + 1 < count; ++x, raw += 3) {
        const std::uint32_t word = u32At(raw);
        out[x] = Colour((word << 24 | (word & 0xFF00) << 8 | (word >> 8 & 0xFF00) | word >> 24) >> 8);
      }
      out[count - 1] = Colour::fromRgb(raw[2], raw[1], raw[0]);
      return;
    }
    withColourAt(raw, [&](const auto& colourAt) {
      for (std::size_t x = 0; x < count; ++x) {
        out[x] = colourAt(x);
      }
    });
  }

  // The pixels xs of a row, out of a piece of it whose first byte holds pixel x0 (at its
  // top bits, for pixels smaller than a byte) and which holds every one of them.
  void decodeColumns(const std::uint8_t* raw, std::int32_t x0, std::span<const std::int32_t> xs, Colour* out) const {
    withColourAt(raw, [&](const auto& colourAt) {
      for (std::size_t i = 0; i < xs.size(); ++i) {
        out[i] = colourAt(static_cast<std::size_t>(xs[i] - x0));
      }
    });
  }

  // The alphas of a whole row, and of the pixels xs of a piece as decodeColumns reads
  // them; only for a picture with alpha, whose pixels are masked.
  void decodeRowAlphas(const std::uint8_t* raw, std::uint8_t* out) const {
    for (std::size_t x = 0; x < static_cast<std::size_t>(layout_.width); ++x) {
      out[x] = alphaAt(raw, x);
    }
  }
  void decodeColumnAlphas(const std::uint8_t* raw, std::int32_t x0, std::span<const std::int32_t> xs,
                          std::uint8_t* out) const {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      out[i] = alphaAt(raw, static_cast<std::size_t>(xs[i] - x0));
    }
  }

private:
  // Calls body with the function that gives pixel x's colour for this kind of pixel,
  // so that the kind is chosen once per row, not once per pixel.
  template <typename Body>
  void withColourAt(const std::uint8_t* raw, const Body& body) const {
    const auto& palette = layout_.palette;
    const auto masks = [&](std::uint32_t pixel) {
      return Colour::fromRgb(red_.of(pixel), green_.of(pixel), blue_.of(pixel));
    };
    if (layout_.masked && layout_.depth == 16) {
      body([&](std::size_t x) { return masks(u16At(raw + 2 * x)); });
    } else if (layout_.masked) {
      body([&](std::size_t x) { return masks(u32At(raw + 4 * x)); });
    } else if (layout_.depth == 1) {
      body([&](std::size_t x) { return palette[(raw[x / 8] >> (7 - x % 8)) & 1]; });
    } else if (layout_.depth == 4) {
      body([&](std::size_t x) { return palette[(raw[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15]; });
    } else if (layout_.depth == 8) {
      body([&](std::size_t x) { return palette[raw[x]]; });
    } else if (layout_.depth == 24) {
      body([&](std::size_t x) { return Colour::fromRgb(raw[3 * x + 2], raw[3 * x + 1], raw[3 * x]); });
    } else {  // 32 bits without masks: blue, green, red and a byte that is ignored
      body([&](std::size_t x) { return Colour::fromRgb(raw[4 * x + 2], raw[4 * x + 1], raw[4 * x]); });
    }
  }

  std::uint8_t alphaAt(const std::uint8_t* raw, std::size_t x) const {
    return alpha_.of(layout_.depth == 16 ? std::uint32_t{u16At(raw + 2 * x)} : u32At(raw + 4 * x));
  }

  const BmpLayout& layout_;
  Component red_;
  Component green_;
  Component blue_;
  Component alpha_;
};

// The bytes of a row that hold the wanted columns xs, a piece at a time: columns close
// together in one piece, columns far apart each in a piece of their own. Calls
// piece(first, end, from, to) for the columns xs[first] to xs[end - 1], held in the
// row's bytes from to to.
template <typename Piece>
void forEachPiece(std::span<const std::int32_t> xs, std::uint64_t depth, const Piece& piece) {
  const auto firstByte = [&](std::int32_t x) { return static_cast<std::uint64_t>(x) * depth / 8; };
  const auto endByte = [&](std::int32_t x) { return ((static_cast<std::uint64_t>(x) + 1) * depth + 7) / 8; };
  for (std::size_t i = 0; i < xs.size();) {
    const std::uint64_t from = firstByte(xs[i]);
    std::size_t end = i + 1;
    while (end < xs.size() && endByte(xs[end]) - from <= kReadPieceBytes) {
      ++end;
    }
    piece(i, end, from, endByte(xs[end - 1]));
    i = end;
  }
}

std::uint64_t rowStart(const BmpLayout& layout, std::int32_t fileRow) {
  return layout.pixelOffset + static_cast<std::uint64_t>(fileRow) * layout.rowBytes;
}

// Tells the source every range that will be read: for a sink that knows its rows, the
// rows (consecutive ones as one range) or their pieces; for one that learns them row
// by row, the rows from the first wanted one to the last row.
void announce(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink) {
  const std::span<const std::int32_t> rows = sink.knownRows();
  std::vector<ByteRange> ranges;
  if (rows.empty()) {
    const std::int32_t first = sink.nextWanted(0);
    if (first < layout.height) {
      ranges.push_back({rowStart(layout, first), static_cast<std::uint64_t>(layout.height - first) * layout.rowBytes});
    }
  }
  for (const std::int32_t row : rows) {
    if (columns.everyOne()) {
      if (!ranges.empty() && ranges.back().offset + ranges.back().count == rowStart(layout, row)) {
        ranges.back().count += layout.rowBytes;
      } else {
        ranges.push_back({rowStart(layout, row), layout.rowBytes});
      }
      continue;
    }
    forEachPiece(columns.list(), layout.depth, [&](std::size_t, std::size_t, std::uint64_t from, std::uint64_t to) {
      ranges.push_back({rowStart(layout, row) + from, to - from});
    });
  }
  if (!ranges.empty()) {
    source.willRead(ranges);
  }
}

// Consecutive wanted rows are read together, a piece at a time; rows nobody wants are
// never read.
void decodeWholeRows(ByteSource& source, const BmpLayout& layout, const PixelDecoder& decoder, RowSink& sink) {
  const auto rowSize = static_cast<std::size_t>(layout.rowBytes);
  const std::size_t rowsPerPiece = std::max<std::size_t>(kReadPieceBytes / rowSize, 1);
  std::vector<std::uint8_t> raw;
  std::vector<Colour*> places(rowsPerPiece);
  std::vector<std::uint8_t*> alphaPlaces(rowsPerPiece);
  const auto take = [&](std::int32_t row, std::size_t at) {
    places[at] = sink.place(row);
    alphaPlaces[at] = layout.hasAlpha() ? sink.alphaPlace(row) : nullptr;
  };
  std::int32_t count = 0;
  for (std::int32_t first = sink.nextWanted(0); first < layout.height; first = sink.nextWanted(first + count)) {
    take(first, 0);
    count = 1;
    while (static_cast<std::size_t>(count) < rowsPerPiece && first + count < layout.height &&
           sink.nextWanted(first + count) == first + count) {
      take(first + count, static_cast<std::size_t>(count));
      ++count;
    }
    raw.resize(static_cast<std::size_t>(count) * rowSize);
    source.readAt(rowStart(layout, first), raw);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint8_t* row = raw.data() + static_cast<std::size_t>(i) * rowSize;
      decoder.decodeRow(row, places[static_cast<std::size_t>(i)]);
      if (alphaPlaces[static_cast<std::size_t>(i)] != nullptr) {
        decoder.decodeRowAlphas(row, alphaPlaces[static_cast<std::size_t>(i)]);
      }
      sink.done(first + i);
    }
  }
}

// Of each wanted row only the bytes that hold the wanted columns are read (forEachPiece).
// Memory stays at one piece however wide the picture.
void decodeListedColumns(ByteSource& source, const BmpLayout& layout, const PixelDecoder& decoder,
                         std::span<const std::int32_t> xs, RowSink& sink) {
  const std::uint64_t depth = layout.depth;
  std::vector<std::uint8_t> piece;
  for (std::int32_t row = sink.nextWanted(0); row < layout.height; row = sink.nextWanted(row + 1)) {
    Colour* out = sink.place(row);
    std::uint8_t* alphas = layout.hasAlpha() ? sink.alphaPlace(row) : nullptr;
    forEachPiece(xs, depth, [&](std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to) {
      piece.resize(static_cast<std::size_t>(to - from));
      source.readAt(rowStart(layout, row) + from, piece);
      // from is a whole byte, so it starts at a pixel for every depth.
      const auto x0 = static_cast<std::int32_t>(from * 8 / depth);
      decoder.decodeColumns(piece.data(), x0, xs.subspan(first, end - first), out + first);
      if (alphas != nullptr) {
        decoder.decodeColumnAlphas(piece.data(), x0, xs.subspan(first, end - first), alphas + first);
      }
    });
    sink.done(row);
  }
}

}  // namespace

void decodeUncompressed(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink) {
  const PixelDecoder decoder(layout);
  announce(source, layout, columns, sink);
  if (columns.everyOne()) {
    decodeWholeRows(source, layout, decoder, sink);
  } else {
    decodeListedColumns(source, layout, decoder, columns.list(), sink);
  }
}

}  // namespace pixtile
