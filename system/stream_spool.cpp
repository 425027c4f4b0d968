#include "system/stream_spool.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "system/source_error.h"
#include "system/temporary_folder.h"

namespace pixtile {
namespace {

// A stream is copied a piece of this size at a time.
constexpr std::size_t kSpoolPieceBytes = 64 * 1024;

}  // namespace

StreamSpool::StreamSpool(int fd, std::string name)
    : stream_(fd), name_(std::move(name)), file_(unnamedTemporaryFile()) {}

std::uint64_t StreamSpool::lengthUpTo(std::uint64_t end) {
  if (spooled_ < end && !ended_) {
    std::vector<std::uint8_t> piece(kSpoolPieceBytes);
    while (spooled_ < end) {
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - spooled_));
      const Transfer got = readSome(stream_, std::span(piece.data(), wanted));
      if (got.error != 0) {
        throw SourceError(SourceReason::cannotOpen, {.path = name_, .osError = got.error});
      }
      if (got.count == 0) {
        ended_ = true;
        break;
      }
      if (const int error =
              writeAll(file_.get(), std::string_view(reinterpret_cast<const char*>(piece.data()), got.count));
          error != 0) {
        throw SpoolError(SpoolReason::spoolFailed, {.osError = error, .folder = temporaryFolder()});
      }
      spooled_ += got.count;
    }
  }
  return std::min(end, spooled_);
}

void StreamSpool::readAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  while (!into.empty()) {
    const Transfer got = pixtile::readAt(file_.get(), offset, into);
    if (got.error != 0) {
      throw SourceError(SourceReason::readFailed, {.osError = got.error});
    }
    if (got.count == 0) {
      throw SourceError(SourceReason::fileShrank, {.endsAt = offset, .expected = spooled_});
    }
    into = into.subspan(got.count);
    offset += got.count;
  }
}

}  // namespace pixtile
