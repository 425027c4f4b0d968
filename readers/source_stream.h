// A ByteSource (core/byte_source.h) read in order, a piece at a time, as the decoding
// libraries read their input: libjpeg a buffer at a time, libspng and giflib a few
// bytes at a time.
//
//   ByteSource --lengthUpTo, willRead, readAt: one piece of kPieceBytes at a time--> the
//   stream's buffer --piece() / read(into) / skip(count)--> the decoder
//
// Each piece is announced to the source (willRead) before it is read, so that a source
// that fetches its bytes from elsewhere fetches only those the decoder goes on to.
// Memory stays at one piece whatever the file's length. The source's own errors go on
// to the caller as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/byte_source.h"

namespace pixtile {

class SourceStream {
public:
  static constexpr std::size_t kPieceBytes = 64 * 1024;

  explicit SourceStream(ByteSource& source);

  // The bytes from the position on that the buffer holds, reading the next piece when
  // it holds none; empty at the source's end. consume() says how many were used.
  std::span<const std::uint8_t> piece();
  void consume(std::size_t count) { at_ += count; }

  // Fills into from the position on; false, with the position at the source's end,
  // when the source ends first.
  bool read(std::span<std::uint8_t> into);

  // Passes over count bytes without reading those past the buffer; false when the
  // source ends first.
  bool skip(std::uint64_t count);

  // How far the stream has come: the offset of the next byte.
  std::uint64_t position() const { return bufferStart_ + at_; }

private:
  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;  // the source's offset of buffer_[0]
  std::size_t size_ = 0;           // bytes in the buffer
  std::size_t at_ = 0;             // the next byte in the buffer
};

}  // namespace pixtile
