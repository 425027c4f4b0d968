#include "system/stream_spool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "system/source_error.h"
#include "system/temporary_folder.h"

namespace pixtile {
namespace {

// A stream is looked at or read a piece of this size at a time: a pipe's capacity.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

StreamSpool::StreamSpool(int fd, std::string name)
    : stream_(fd), name_(std::move(name)), file_(unnamedTemporaryFile()), scratch_(kPieceBytes) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) == 0) {
    lookingOut_ = Descriptor(ends[0]);
    lookingIn_ = Descriptor(ends[1]);
  }
}

StreamSpool::~StreamSpool() {
  try {
    take(static_cast<std::size_t>(spooled_ - taken_));
  } catch (...) {
    // The reader has what it asked for; a stream that fails now fails no one.
  }
}

void StreamSpool::failRead(int error) const {
  throw SourceError(SourceReason::cannotOpen, {.path = name_, .osError = error});
}

void StreamSpool::keep(std::span<const std::uint8_t> bytes) {
  if (const int error =
          writeAll(file_.get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      error != 0) {
    throw SpoolError(SpoolReason::spoolFailed, {.osError = error, .folder = temporaryFolder()});
  }
}

// Takes count bytes of the piece looked at from the stream, into the file.
void StreamSpool::take(std::size_t count) {
  if (count == 0) {
    return;
  }
  keep(std::span(piece_.data(), count));
  for (std::span<std::uint8_t> left(scratch_.data(), count); !left.empty();) {
    const Transfer got = readSome(stream_, left);
    if (got.error != 0 || got.count == 0) {
      failRead(got.error != 0 ? got.error : EIO);
    }
    left = left.subspan(got.count);
  }
  piece_.erase(piece_.begin(), piece_.begin() + static_cast<std::ptrdiff_t>(count));
  taken_ += count;
}

// Looks at the stream's next piece without taking it; false where the stream is no
// pipe, which is then read as far as asked.
bool StreamSpool::lookAhead() {
  if (!lookingIn_.isOpen()) {
    return false;
  }
  for (;;) {
    const ssize_t seen = ::tee(stream_, lookingIn_.get(), kPieceBytes, 0);
    if (seen == 0) {
      ended_ = true;
      return true;
    }
    if (seen > 0) {
      piece_.resize(static_cast<std::size_t>(seen));
      for (std::span<std::uint8_t> left(piece_); !left.empty();) {
        const Transfer got = readSome(lookingOut_.get(), left);
        if (got.error != 0 || got.count == 0) {
          failRead(got.error != 0 ? got.error : EIO);
        }
        left = left.subspan(got.count);
      }
      return true;
    }
    if (errno == EAGAIN) {
      if (const int error = waitUntilReady(stream_, POLLIN); error != 0) {
        failRead(error);
      }
    } else if (errno == EINVAL) {
      lookingIn_ = Descriptor();
      lookingOut_ = Descriptor();
      return false;
    } else if (errno != EINTR) {
      failRead(errno);
    }
  }
}

std::uint64_t StreamSpool::lengthUpTo(std::uint64_t end) {
  while (spooled_ < end && !ended_) {
    if (spooled_ < taken_ + piece_.size()) {
      spooled_ = std::min(end, taken_ + piece_.size());
      continue;
    }
    // The whole piece was given: it is taken, and the next one looked at.
    take(piece_.size());
    if (lookAhead()) {
      continue;
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, end - spooled_));
    const Transfer got = readSome(stream_, std::span(scratch_.data(), wanted));
    if (got.error != 0) {
      failRead(got.error);
    }
    if (got.count == 0) {
      ended_ = true;
      break;
    }
    keep(std::span(scratch_.data(), got.count));
    taken_ += got.count;
    spooled_ = taken_;
  }
  return std::min(end, spooled_);
}

void StreamSpool::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  // What lies in the piece looked at, past the file's end.
  if (offset + into.size() > taken_) {
    const std::uint64_t from = std::max(offset, taken_);
    const auto count = static_cast<std::size_t>(offset + into.size() - from);
    std::memcpy(into.data() + (from - offset), piece_.data() + (from - taken_), count);
    into = into.first(into.size() - count);
  }
  while (!into.empty()) {
    const Transfer got = pixtile::readAt(file_.get(), offset, into);
    if (got.error != 0) {
      throw SourceError(SourceReason::readFailed, {.osError = got.error});
    }
    if (got.count == 0) {
      throw SourceError(SourceReason::fileShrank, {.endsAt = offset, .expected = taken_});
    }
    into = into.subspan(got.count);
    offset += got.count;
  }
}

}  // namespace pixtile
