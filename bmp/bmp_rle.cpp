#include "bmp/bmp_rle.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace pixtile {
namespace {

// first or second, each copied before the choice: a conditional between two Colour
// objects yields a reference to one of them, and the compiler then keeps both in memory
// and reads the chosen one back for every pixel.
Colour either(bool takeFirst, Colour first, Colour second) { return takeFirst ? Colour(first) : Colour(second); }

// The compressed stream, from the pixel data on, read a piece at a time. The source is
// asked to reach exactly as far as the next code, jump or stretch needs, never further:
// a pipe is read to the picture's end and not past it, and never past the file limit.
// A file's source reads its own bytes in pieces (system/file_source.h).
class Stream {
public:
  Stream(ByteSource& source, const BmpLayout& layout)
      : source_(source), layout_(layout), offset_(layout.pixelOffset), reached_(layout.pixelOffset) {
    source_.willRead(std::array{ByteRange{layout.pixelOffset, layout.fileBytes - layout.pixelOffset}});
  }

  // Refuses the file unless it holds count more bytes: the next code, jump or absolute
  // stretch is in the file whole, or the file is cut short, or it goes on to the limit
  // without the stream ending there.
  void require(std::size_t count) {
    const std::uint64_t position = offset_ - filled_ + taken_;
    const std::uint64_t end = position + count;
    if (end <= reached_) {
      return;
    }
    const std::uint64_t reach = std::min(end, layout_.fileBytes);
    reached_ = source_.lengthUpTo(reach);
    if (reached_ < reach) {
      // The source ended before what it was asked to reach: reached_ is its length.
      refuse(BmpReason::rleStreamCut, {.endsAt = reached_, .expected = end});
    }
    if (end > reach) {
      refuse(BmpReason::fileTooLong, {.limitBytes = layout_.fileBytes});
    }
  }

  std::uint8_t next() {
    if (taken_ == filled_) {
      refill();
    }
    return buffer_[taken_++];
  }

  // Passes over count bytes that require() has found in the file; those not in the
  // buffer yet are never read.
  void skip(std::size_t count) {
    const std::size_t buffered = std::min(count, filled_ - taken_);
    taken_ += buffered;
    offset_ += count - buffered;
  }

private:
  // What require() has found in the source, up to a buffer's worth.
  void refill() {
    filled_ = static_cast<std::size_t>(std::min<std::uint64_t>(reached_ - offset_, buffer_.size()));
    source_.readAt(offset_, std::span(buffer_.data(), filled_));
    offset_ += filled_;
    taken_ = 0;
  }

  struct Found {
    std::uint64_t endsAt = 0;
    std::uint64_t expected = 0;
    std::uint64_t limitBytes = 0;
  };

  [[noreturn]] void refuse(BmpReason reason, const Found& found) const {
    BmpFacts facts = factsOf(layout_.header);
    facts.endsAt = found.endsAt;
    facts.expected = found.expected;
    facts.limitBytes = found.limitBytes;
    throw BmpError(reason, facts);
  }

  ByteSource& source_;
  const BmpLayout& layout_;
  std::uint64_t offset_;   // of the first byte not in the buffer
  std::uint64_t reached_;  // how far the source has been found to reach
  std::array<std::uint8_t, kReadPieceBytes> buffer_{};
  std::size_t taken_ = 0;
  std::size_t filled_ = 0;
};

// RLE8 and RLE4, for every column (kEveryColumn) or for a list of them. A wanted row
// starts out as palette entry 0 in every wanted column, so that whatever a jump or an
// early end skips has that colour; a run or an absolute stretch then writes only the
// wanted columns it covers. Rows nobody wants are walked without being decoded, only
// to find where the stream goes on.
template <bool kEveryColumn>
class RunLengthDecoder {
public:
  RunLengthDecoder(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink)
      : stream_(source, layout),
        layout_(layout),
        xs_(columns.list()),
        columnCount_(columns.count()),
        width_(static_cast<std::size_t>(layout.width)),
        sink_(sink) {}

  void decode() {
    const bool fourBits = layout_.compression == BmpCompression::rle4;
    const auto& palette = layout_.palette;
    startRow(0);
    bool padPending = false;
    for (;;) {
      // A full last row completes the picture; no end marker has to follow.
      if (fileRow_ == layout_.height - 1 && x_ == width_) {
        moveTo(layout_.height);
        return;
      }
      // The byte that brings an absolute stretch to an even length is skipped only
      // when more of the stream is needed.
      stream_.require(padPending ? 3 : 2);
      if (padPending) {
        stream_.next();
        padPending = false;
      }
      const std::uint8_t count = stream_.next();
      const std::uint8_t code = stream_.next();
      if (count > 0) {
        const Colour first = palette[fourBits ? code >> 4 : code];
        run(count, first, either(fourBits, palette[code & 15], first));
        continue;
      }
      switch (code) {
        case 0:  // end of line
          if (!moveTo(fileRow_ + 1)) {
            return;
          }
          break;
        case 1:  // end of picture
          moveTo(layout_.height);
          return;
        case 2: {  // jump right and on to later rows
          stream_.require(2);
          const std::size_t right = stream_.next();
          const std::uint8_t down = stream_.next();
          const std::size_t column = x_;
          if (down > 0 && !moveTo(std::int64_t{fileRow_} + down)) {
            return;
          }
          jumpTo(std::min(column + right, width_));
          break;
        }
        default: {  // an absolute stretch of code pixels
          const std::size_t bytes = fourBits ? (code + 1) / 2 : code;
          stream_.require(bytes);
          absolute(code, bytes, fourBits);
          padPending = bytes % 2 == 1;
          break;
        }
      }
    }
  }

private:
  void startRow(std::int32_t fileRow) {
    fileRow_ = fileRow;
    x_ = 0;
    next_ = 0;
    out_ = wantedFrom(fileRow) == fileRow ? sink_.place(fileRow) : nullptr;
    if (out_ != nullptr) {
      clear(out_);
    }
  }

  // Palette entry 0 in every wanted column of a row. The colour is made anew from its
  // value: the palette's own entry would be copied as memory, one pixel at a time,
  // where a colour made from a value fills the row in wide stores.
  void clear(Colour* place) const { std::fill(place, place + columnCount_, Colour(layout_.palette[0].value())); }

  // Hands the current row over and goes on at the start of fileRow; every wanted row
  // in between is all palette entry 0. False once the picture is complete.
  bool moveTo(std::int64_t fileRow) {
    if (out_ != nullptr) {
      sink_.done(fileRow_);
    }
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(fileRow, layout_.height));
    for (std::int32_t skipped = wantedFrom(fileRow_ + 1); skipped < end; skipped = wantedFrom(skipped + 1)) {
      clear(sink_.place(skipped));
      sink_.done(skipped);
    }
    if (fileRow >= layout_.height) {
      return false;
    }
    startRow(static_cast<std::int32_t>(fileRow));
    return true;
  }

  // The sink's first wanted row from fileRow on. Its last answer holds for every row up
  // to that answer, so that the rows a jump or an end of line passes on the way to it
  // cost no question.
  std::int32_t wantedFrom(std::int32_t fileRow) {
    if (wanted_ < fileRow) {
      wanted_ = sink_.nextWanted(fileRow);
    }
    return wanted_;
  }

  void jumpTo(std::size_t x) {
    x_ = x;
    if constexpr (!kEveryColumn) {
      if (out_ == nullptr) {
        return;
      }
      next_ = static_cast<std::size_t>(
          std::lower_bound(xs_.begin() + static_cast<std::ptrdiff_t>(next_), xs_.end(), static_cast<std::int32_t>(x)) -
          xs_.begin());
    }
  }

  // count pixels from x on, alternating first and second, cut at the end of the row.
  void run(std::size_t count, Colour first, Colour second) {
    const std::size_t length = std::min(count, width_ - x_);
    if (out_ != nullptr) {
      if constexpr (kEveryColumn) {
        for (std::size_t i = 0; i < length; ++i) {
          out_[x_ + i] = either(i % 2 == 0, first, second);
        }
      } else {
        for (; next_ < columnCount_ && static_cast<std::size_t>(xs_[next_]) < x_ + length; ++next_) {
          out_[next_] = either((static_cast<std::size_t>(xs_[next_]) - x_) % 2 == 0, first, second);
        }
      }
    }
    x_ += length;
  }

  // An absolute stretch of count pixels from x on, held in bytes bytes of the stream,
  // cut at the end of the row. A row nobody wants passes over the bytes unread.
  void absolute(std::size_t count, std::size_t bytes, bool fourBits) {
    const std::size_t length = std::min(count, width_ - x_);
    const std::size_t taken = out_ == nullptr ? 0 : decodeStretch(length, fourBits);
    stream_.skip(bytes - taken);
    x_ += length;
  }

  // The first length pixels of an absolute stretch into the current row; a listed row
  // reads only the bytes that hold its wanted columns. Returns how many of the
  // stretch's bytes it read.
  std::size_t decodeStretch(std::size_t length, bool fourBits) {
    const auto& palette = layout_.palette;
    if constexpr (kEveryColumn) {
      if (fourBits) {
        for (std::size_t i = 0; i < length; i += 2) {
          const std::uint8_t pair = stream_.next();
          out_[x_ + i] = palette[pair >> 4];
          if (i + 1 < length) {
            out_[x_ + i + 1] = palette[pair & 15];
          }
        }
        return (length + 1) / 2;
      }
      for (std::size_t i = 0; i < length; ++i) {
        out_[x_ + i] = palette[stream_.next()];
      }
      return length;
    } else {
      std::size_t taken = 0;
      std::uint8_t byte = 0;
      for (; next_ < columnCount_ && static_cast<std::size_t>(xs_[next_]) < x_ + length; ++next_) {
        const std::size_t i = static_cast<std::size_t>(xs_[next_]) - x_;
        const std::size_t at = fourBits ? i / 2 : i;
        // Two wanted columns of RLE4 may share a byte.
        if (at >= taken) {
          stream_.skip(at - taken);
          byte = stream_.next();
          taken = at + 1;
        }
        out_[next_] = palette[fourBits ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte];
      }
      return taken;
    }
  }

  Stream stream_;
  const BmpLayout& layout_;
  std::span<const std::int32_t> xs_;
  std::size_t columnCount_;
  std::size_t width_;
  RowSink& sink_;
  std::int32_t fileRow_ = 0;
  std::size_t x_ = 0;
  Colour* out_ = nullptr;     // the current row's place, when it is wanted
  std::size_t next_ = 0;      // in a listed row: the first wanted column from x_ on
  std::int32_t wanted_ = -1;  // the sink's last answer
};

}  // namespace

void decodeRunLengths(ByteSource& source, const BmpLayout& layout, const Columns& columns, RowSink& sink) {
  // The decoder holds a piece of the stream; it lives on the heap, not the stack.
  if (columns.everyOne()) {
    std::make_unique<RunLengthDecoder<true>>(source, layout, columns, sink)->decode();
  } else {
    std::make_unique<RunLengthDecoder<false>>(source, layout, columns, sink)->decode();
  }
}

}  // namespace pixtile
