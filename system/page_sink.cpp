#include "system/page_sink.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/error.h"
#include "system/page_file.h"
#include "system/same_file.h"
#include "system/stream_sink.h"

namespace pixtile {
namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// The folder part of path, with its final "/"; empty for a name in the current folder.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links leads to, as a path; path itself when it is no
// link. The last one need not exist: a link to a new page makes it where it points.
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat seen {};
    if (::lstat(current.c_str(), &seen) != 0 || !S_ISLNK(seen.st_mode)) {
      return current;
    }
    std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(seen.st_size, 255)) + 1);
    for (;;) {
      const ssize_t got = ::readlink(current.c_str(), target.data(), target.size());
      if (got < 0) {
        throw IoError(errno, IoStep::checkPage, path);
      }
      if (static_cast<std::size_t>(got) < target.size()) {
        target.resize(static_cast<std::size_t>(got));
        break;
      }
      target.resize(target.size() * 2);
    }
    std::string next(target.begin(), target.end());
    current = next.front() == '/' ? next : folderOf(current) + next;
  }
  throw IoError(ELOOP, IoStep::checkPage, path);
}

// The sink for a name the user gave: a stream is known by what the name leads to
// (/dev/stdout, /proc/self/fd/1 and the like lead to whatever the descriptor is, which
// no path spells), a file by where its links lead.
std::unique_ptr<ByteSink> namedSink(const std::string& path) {
  struct stat seen {};
  const bool exists = ::stat(path.c_str(), &seen) == 0;
  if (exists && !S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) {
    return std::make_unique<StreamSink>(StreamSink::open(path, seen));
  }
  if (exists && S_ISREG(seen.st_mode) && ownDescriptorOf(seen) >= 0) {
    // Standard output named by a link to it is a file the shell opened, and may be
    // appending to: it is written through, as "-o -" writes it.
    return std::make_unique<StreamSink>(StreamSink::open(path, seen));
  }
  const std::string target = followLinks(path);
  struct stat reached {};
  if (exists && S_ISREG(seen.st_mode) && ::lstat(target.c_str(), &reached) != 0 && errno == ENOENT) {
    // The links lead to a file that no path reaches any more (a descriptor's deleted
    // file): there is no name to put the page in place under. Another file at the name
    // since (another writer's page) is the one replaced.
    throw IoError(ENOENT, IoStep::checkPage, path);
  }
  return std::make_unique<PageFile>(target);
}

}  // namespace

PageSink::PageSink(PageDestination destination) : destination_(std::move(destination)) {}

PageSink::~PageSink() = default;

void PageSink::begin() {
  refuseThePictureItself(destination_.file, destination_.picture);
  if (!destination_.file) {
    sink_ = std::make_unique<StreamSink>(STDOUT_FILENO, std::string());
  } else if (destination_.named) {
    sink_ = namedSink(*destination_.file);
  } else {
    sink_ = std::make_unique<PageFile>(*destination_.file);
  }
  sink_->begin();
}

}  // namespace pixtile
