/*
 * Turns a ByteSource into a forward-only stream for the decoders. It keeps one buffer of
 * kPieceBytes, which piece refills only once the buffer is used up. read and skip build on that
 * buffer and on position.
 */
#include "readers/source_stream.h"

#include <algorithm>
#include <cstring>

namespace pixtile {

SourceStream::SourceStream(ByteSource& source) : source_(source) {}

std::span<const std::uint8_t> SourceStream::piece() {
  if (at_ == size_) {
    const std::uint64_t start = position();
    const std::uint64_t end = source_.lengthUpTo(start + kPieceBytes);
    // For example, with start at 100000 and a source of 120000 bytes, end is 120000 and count is
    // 20000. The guard makes count zero when end falls short of start.
    const auto count = static_cast<std::size_t>(end > start ? end - start : 0);
    if (count > 0) {
      const ByteRange range{.offset = start, .count = count};
      source_.willRead(std::span(&range, 1));
      // The buffer is sized to a full piece even when fewer bytes are read, so its capacity
      // settles after the first refill.
      buffer_.resize(kPieceBytes);
      source_.readAt(start, std::span(buffer_).first(count));
    }
    bufferStart_ = start;
    size_ = count;
    at_ = 0;
  }
  return std::span<const std::uint8_t>(buffer_).subspan(at_, size_ - at_);
}

bool SourceStream::read(std::span<std::uint8_t> into) {
  while (!into.empty()) {
    const std::span<const std::uint8_t> bytes = piece();
    // At the end, into may already be partly filled, and the position is at the source's end.
    if (bytes.empty()) {
      return false;
    }
    const std::size_t count = std::min(bytes.size(), into.size());
    std::memcpy(into.data(), bytes.data(), count);
    consume(count);
    into = into.subspan(count);
  }
  return true;
}

bool SourceStream::skip(std::uint64_t count) {
  const std::size_t inBuffer = size_ - at_;
  if (count <= inBuffer) {
    at_ += static_cast<std::size_t>(count);
    return true;
  }
  const std::uint64_t target = position() + count;
  const std::uint64_t end = source_.lengthUpTo(target);
  // The buffer is dropped and the position moves to end. A skip that runs past the source
  // therefore leaves the stream at its end, and the next piece reads nothing.
  bufferStart_ = end;
  size_ = 0;
  at_ = 0;
  return end == target;
}

}  // namespace pixtile
