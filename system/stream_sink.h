// A page written into a stream, in order, as it is made: standard output, or a device,
// a FIFO or a socket the user named as the page.
//
//   StreamSink(fd)        a descriptor the caller keeps open (standard output)
//   StreamSink::open(path, seen)  what the name leads to, opened as it is, neither made
//                         nor truncated: a descriptor of the process's own (standard
//                         output or error, named /dev/stdout or /dev/fd/2) taken as it
//                         is, a socket of the file system connected to
//
// A write that would block (a non-blocking pipe) waits until it can go on; every
// failure is an IoError (openStream, writeStream, closeStream) naming the stream.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "core/byte_sink.h"
#include "system/descriptor.h"

namespace pixtile {

class StreamSink final : public ByteSink {
public:
  // fd stays the caller's; name is what messages call it, empty for standard output
  // (IoError's name).
  StreamSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  // The stream at path, which stat() showed as seen. Throws IoError (openStream).
  static StreamSink open(const std::string& path, const struct stat& seen);

  void write(std::string_view bytes) override;
  // Closes a stream this sink opened; one the caller gave stays open.
  void finish() override;

private:
  StreamSink(Descriptor owned, std::string name) : fd_(owned.get()), owned_(std::move(owned)), name_(std::move(name)) {}

  int fd_;
  Descriptor owned_;
  std::string name_;
};

// The process's standard output or error when seen is the file it writes to; -1 when
// it is neither.
int ownDescriptorOf(const struct stat& seen);

}  // namespace pixtile
