// The bytes a picture is read from, at any offset, whatever holds them: a file's
// descriptor or a stream kept as far as it has been read (system/), the bytes the web
// page hands over (web/), or memory (MemorySource, below). A reader asks the source how
// far it reaches before it reads, so that a source cut short is refused where it ends,
// the same way from a file, a pipe or memory.
//
//   reader --lengthUpTo(end)----> how far the source reaches, up to end
//          --willRead(ranges)---> the ranges it is about to read (a source that fetches
//                                 its bytes from elsewhere fetches them all at once)
//          --readAt(offset, into)--> the bytes
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace pixtile {

struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

class ByteSource {
public:
  virtual ~ByteSource() = default;

  // end when the source holds at least end bytes, else its whole length. A stream
  // reads on as far as it is asked, and never past end.
  virtual std::uint64_t lengthUpTo(std::uint64_t end) = 0;

  // Fills into with the bytes from offset on, which lengthUpTo has shown to be there.
  // Throws the source's own Error when they cannot be read after all (a file that
  // shrank meanwhile, a read the system failed).
  virtual void readAt(std::uint64_t offset, std::span<std::uint8_t> into) = 0;

  // The ranges the reader reads next, in the order it reads them; a hint, which a
  // source that holds its bytes already ignores.
  virtual void willRead(std::span<const ByteRange> ranges) { (void)ranges; }
};

// Bytes in memory that the caller keeps for as long as the source is read.
class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t lengthUpTo(std::uint64_t end) override { return end < bytes_.size() ? end : bytes_.size(); }
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
    std::memcpy(into.data(), bytes_.data() + offset, into.size());
  }

private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace pixtile
