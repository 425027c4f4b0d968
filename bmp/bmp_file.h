// The bytes of a BMP file, read at given offsets so that the reader can fetch the rows it
// wants in any order and check every offset against the file's length.
//
//   path --open------------------------------------> a regular file, as it is
//   a stream (a pipe) --spool--> an unnamed temporary file --> the same, read the same way
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pixtile {

class BmpFile {
public:
  // Opens the file at path. Throws BmpError (cannotOpen, notRegularFile) when it cannot
  // be opened or is no regular file (a folder, a FIFO, a device).
  static BmpFile open(const std::string& path);

  // Reads the stream fd to its end into an unnamed temporary file (in TMPDIR, or /tmp),
  // a piece at a time, so that a picture on a pipe is read exactly as a file with the
  // same bytes while memory stays at one piece. Throws BmpError (cannotOpen)
  // with name as the path when fd cannot be read, and the message of the failed write
  // when the temporary file cannot be made or written.
  static BmpFile spool(int fd, const std::string& name);

  BmpFile(BmpFile&& other) noexcept;
  BmpFile& operator=(BmpFile&& other) noexcept;
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;
  ~BmpFile();

  // The length the file had when it was opened.
  std::uint64_t length() const { return length_; }

  // Fills into with count bytes from offset on. Throws BmpError when the file has become
  // shorter since it was opened, or the read fails: data that ends early to the user.
  void readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const;

private:
  BmpFile(int fd, std::uint64_t length) : fd_(fd), length_(length) {}

  int fd_ = -1;
  std::uint64_t length_ = 0;
};

}  // namespace pixtile
