// A stream (a pipe, a terminal, a socket) as a ByteSource: what the reader asks of it
// is read from the stream on demand, kept in an unnamed temporary file, and read from
// there at any offset, the way a file with the same bytes is read.
//
//   reader --lengthUpTo(end)--> the stream read on until end bytes are kept or the
//                               stream ends; nothing past end is taken from it
//          --readAt-----------> the temporary file, and the piece not yet in it
//
// A pipe is looked ahead into without taking its bytes (tee): a piece of it is seen at
// once, the reader is given what it asks of that piece, and only what it was given is
// taken from the pipe, in one read a piece, so that a reader that asks a few bytes at a
// time (a run-length stream's codes) costs no system call for each. Whatever follows
// what the reader asked stays in the pipe. Another stream is read as far as asked.
// Memory stays at one piece of the stream; the file is gone with the spool.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/byte_source.h"
#include "system/descriptor.h"

namespace pixtile {

class StreamSpool final : public ByteSource {
public:
  // Reads the stream fd, which stays the caller's; name is what messages call it
  // ("-"). Makes the temporary file at once: throws SpoolError
  // (temporaryFolderUnusable) when it cannot be made.
  StreamSpool(int fd, std::string name);
  // Takes from the stream what the reader was given of the piece looked at.
  ~StreamSpool() override;
  StreamSpool(const StreamSpool&) = delete;
  StreamSpool& operator=(const StreamSpool&) = delete;

  // Throws SourceError (cannotOpen, with name as the path) when the stream cannot be
  // read, SpoolError (spoolFailed) when the temporary file cannot be written.
  std::uint64_t lengthUpTo(std::uint64_t end) override;
  void readAt(std::uint64_t offset, std::span<std::uint8_t> into) override;

  // How much of the stream the reader has been given.
  std::uint64_t spooled() const { return spooled_; }

private:
  bool lookAhead();
  void take(std::size_t count);
  void keep(std::span<const std::uint8_t> bytes);
  [[noreturn]] void failRead(int error) const;

  int stream_;
  std::string name_;
  Descriptor file_;
  // A pipe of the spool's own that tee fills with the stream's next piece; closed when
  // the stream is no pipe.
  Descriptor lookingIn_;
  Descriptor lookingOut_;
  // The stream's piece looked at, from taken_ on; what of it the reader was given is
  // not yet in the file.
  std::vector<std::uint8_t> piece_;
  // Where bytes taken from the stream land, one piece, made once.
  std::vector<std::uint8_t> scratch_;
  std::uint64_t taken_ = 0;    // bytes taken from the stream, all in the file
  std::uint64_t spooled_ = 0;  // bytes given to the reader
  bool ended_ = false;
};

}  // namespace pixtile
