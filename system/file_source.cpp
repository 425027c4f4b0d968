/*
 * Reads a picture's bytes from a regular file, either opened by path or as a copy of a descriptor
 * already open, with every offset counted from that descriptor's position at the time. readAt
 * serves small reads from a piece read ahead within the ranges willRead announced, and reads
 * anything else straight through readWhole. readWhole loops until the span is full and throws on
 * an error or an early end.
 */
#include "system/file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/source_error.h"

namespace pixtile {

FileSource FileSource::open(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; anything but a regular file is
  // refused as a file that cannot be opened.
  Descriptor fd(openAt(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.isOpen()) {
    throw SourceError(SourceReason::cannotOpen, {.path = path, .osError = errno});
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    throw SourceError(SourceReason::cannotOpen, {.path = path, .osError = errno});
  }
  if (!S_ISREG(status.st_mode)) {
    // A directory is reported with EISDIR, and any other kind that is not a regular file with an
    // osError of 0.
    throw SourceError(SourceReason::notRegularFile, {.path = path, .osError = S_ISDIR(status.st_mode) ? EISDIR : 0});
  }
  // The size is taken once, at open; a file that shrinks later is caught by readWhole as
  // fileShrank.
  return FileSource(std::move(fd), static_cast<std::uint64_t>(status.st_size), 0);
}

FileSource FileSource::inPlace(int fd, const std::string& name) {
  // The copy gets a number of at least 3 and closes on exec; the source owns it and leaves the
  // caller's descriptor open.
  Descriptor own(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
  if (!own.isOpen()) {
    throw SourceError(SourceReason::cannotOpen, {.path = name, .osError = errno});
  }
  struct stat status {};
  const off_t start = ::lseek(own.get(), 0, SEEK_CUR);
  if (::fstat(own.get(), &status) != 0 || start < 0) {
    throw SourceError(SourceReason::cannotOpen, {.path = name, .osError = errno});
  }
  // The length is what lies past the current position, and 0 when the position is at or past the
  // end. For a 1000-byte file at position 200 it is 800, and offset 0 then reads file byte 200.
  const std::uint64_t length = status.st_size > start ? static_cast<std::uint64_t>(status.st_size - start) : 0;
  return FileSource(std::move(own), length, static_cast<std::uint64_t>(start));
}

// Replaces the announced ranges and drops the held piece, whose bytes may lie outside the new
// ranges.
void FileSource::willRead(std::span<const ByteRange> ranges) {
  announced_.assign(ranges.begin(), ranges.end());
  lastRange_ = 0;
  piece_.clear();
}

void FileSource::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  const std::uint64_t end = offset + into.size();
  if (offset >= pieceOffset_ && end <= pieceOffset_ + piece_.size()) {
    std::memcpy(into.data(), piece_.data() + (offset - pieceOffset_), into.size());
    return;
  }
  // Only reads shorter than kPieceBytes read ahead, and only inside an announced range. The range
  // found last is checked first, so reads that follow one another within a range skip the search.
  if (into.size() < kPieceBytes) {
    const auto inside = [&](const ByteRange& range) {
      return offset >= range.offset && end <= range.offset + range.count;
    };
    if (lastRange_ >= announced_.size() || !inside(announced_[lastRange_])) {
      lastRange_ =
          static_cast<std::size_t>(std::find_if(announced_.begin(), announced_.end(), inside) - announced_.begin());
    }
    if (lastRange_ < announced_.size()) {
      const ByteRange& range = announced_[lastRange_];
      // The piece ends at the nearest of the range's end, kPieceBytes past offset, and the file's
      // length. It never ends before the read's own end, so a file that came up short is met in
      // readWhole as fileShrank rather than copied short.
      const std::uint64_t pieceEnd =
          std::min({range.offset + range.count, offset + kPieceBytes, std::max(length_, end)});
      piece_.resize(static_cast<std::size_t>(pieceEnd - offset));
      pieceOffset_ = offset;
      readWhole(offset, piece_);
      std::memcpy(into.data(), piece_.data(), into.size());
      return;
    }
  }
  readWhole(offset, into);
}

void FileSource::readWhole(std::uint64_t offset, std::span<std::uint8_t> into) {
  while (!into.empty()) {
    const Transfer got = pixtile::readAt(fd_.get(), start_ + offset, into);
    if (got.error != 0) {
      // The partly filled piece is dropped so that no later read is served from it.
      piece_.clear();
      throw SourceError(SourceReason::readFailed, {.osError = got.error});
    }
    if (got.count == 0) {
      piece_.clear();
      throw SourceError(SourceReason::fileShrank, {.endsAt = offset, .expected = length_});
    }
    into = into.subspan(got.count);
    offset += got.count;
  }
}

}  // namespace pixtile
