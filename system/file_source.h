// The bytes of a regular file, read through its descriptor at any offset: the
// ByteSource the readers read a picture file from.
//
//   path --FileSource::open--> a regular file, as it is
//   a descriptor of a regular file (standard input's) --FileSource::inPlace--> the same,
//     from the descriptor's offset on, without a copy
//
// Its length is the file's when it was opened; a file that shrinks meanwhile is refused
// where it ends (SourceError fileShrank). Small reads inside the ranges the reader has
// announced (willRead: a run-length stream, whose codes it asks for one by one) are
// served from a piece of the range read at once, so that a picture is not read a few
// bytes per system call; every other read goes straight into the reader's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/byte_source.h"
#include "system/descriptor.h"

namespace pixtile {

class FileSource final : public ByteSource {
public:
  // Opens the file at path. Throws SourceError (cannotOpen, notRegularFile) when it
  // cannot be opened or is no regular file (a folder, a FIFO, a device), without
  // waiting on a FIFO.
  static FileSource open(const std::string& path);

  // The regular file open at fd, read from its current offset on; fd stays the
  // caller's. Throws SourceError (cannotOpen) with name as the path when it cannot be
  // used.
  static FileSource inPlace(int fd, const std::string& name);

  std::uint64_t length() const { return length_; }

  std::uint64_t lengthUpTo(std::uint64_t end) override { return end < length_ ? end : length_; }
  // Throws SourceError: fileShrank when the file ends before into is full, readFailed
  // when the system fails the read.
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;
  void willRead(std::span<const ByteRange> ranges) override;

private:
  FileSource(Descriptor fd, std::uint64_t length, std::uint64_t start)
      : fd_(std::move(fd)), length_(length), start_(start) {}

  void readWhole(std::uint64_t offset, std::span<std::uint8_t> into);

  static constexpr std::size_t kPieceBytes = 64 * 1024;

  Descriptor fd_;
  std::uint64_t length_ = 0;
  std::uint64_t start_ = 0;  // where offset 0 lies in the open file
  std::vector<ByteRange> announced_;
  std::size_t lastRange_ = 0;  // the announced range the last read fell in
  std::vector<std::uint8_t> piece_;
  std::uint64_t pieceOffset_ = 0;  // where piece_ lies in the file
};

}  // namespace pixtile
