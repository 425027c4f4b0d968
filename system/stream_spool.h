// A stream (a pipe, a terminal, a socket) as a ByteSource: what the reader asks of it
// is read from the stream on demand into an unnamed temporary file, and read from
// there at any offset, the way a file with the same bytes is read.
//
//   reader --lengthUpTo(end)--> the stream read on until the file holds end bytes or
//                               the stream ends; nothing past end is read
//          --readAt-----------> the temporary file
//
// Memory stays at one piece of the stream; the file is gone with the spool.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/byte_source.h"
#include "system/descriptor.h"

namespace pixtile {

class StreamSpool final : public ByteSource {
public:
  // Reads the stream fd, which stays the caller's; name is what messages call it
  // ("-"). Makes the temporary file at once: throws SpoolError
  // (temporaryFolderUnusable) when it cannot be made.
  StreamSpool(int fd, std::string name);

  // Throws SourceError (cannotOpen, with name as the path) when the stream cannot be
  // read, SpoolError (spoolFailed) when the temporary file cannot be written.
  std::uint64_t lengthUpTo(std::uint64_t end) override;
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;

  // How much of the stream has been read.
  std::uint64_t spooled() const { return spooled_; }

private:
  int stream_;
  std::string name_;
  Descriptor file_;
  std::uint64_t spooled_ = 0;
  bool ended_ = false;
};

}  // namespace pixtile
