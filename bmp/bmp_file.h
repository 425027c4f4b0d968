// The bytes of a BMP file, read at given offsets so that the reader can fetch the rows it
// wants in any order and check every offset against the file's length.
//
//   path --open------------------------------------> a regular file, as it is
//   a descriptor of a regular file --inPlace-------> the same, from its offset on
//   a stream (a pipe) --spool--> an unnamed temporary file --> the same, read the same way
//                     --temporary, spoolFrom--> as much of it as the caller wants
//
// Reading a stream waits (poll) when it is non-blocking and has nothing yet.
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
  // with name as the path when fd cannot be read, (temporaryFolderUnusable) when the
  // temporary file cannot be made, and (spoolFailed) with the failed write's error when
  // it cannot be written.
  static BmpFile spool(int fd, const std::string& name);

  // The file open at fd, a regular one, read where it is from its current offset on,
  // without a copy; fd stays the caller's. Throws BmpError (cannotOpen) with name as
  // the path when it cannot be used.
  static BmpFile inPlace(int fd, const std::string& name);

  // An empty unnamed temporary file (in TMPDIR, or /tmp) for spoolFrom. Throws BmpError
  // temporaryFolderUnusable, naming the folder, when none can be made there.
  static BmpFile temporary();

  // Appends what the stream fd gives until the file holds upTo bytes or the stream
  // ends, and reads nothing past that; returns whether the stream ended. Throws as
  // spool does.
  bool spoolFrom(int fd, const std::string& name, std::uint64_t upTo);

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
  BmpFile(int fd, std::uint64_t length, std::uint64_t start = 0) : fd_(fd), length_(length), start_(start) {}

  int fd_ = -1;
  std::uint64_t length_ = 0;
  std::uint64_t start_ = 0;  // where offset 0 lies in the open file
};

}  // namespace pixtile
