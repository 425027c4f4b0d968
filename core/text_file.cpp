#include "core/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// The temporary files being written, for removeUnfinishedFiles(): each entry points at
// a writer's temporaryPath_. A process writes one page at a time; should more writers
// than entries run at once, the others work all the same, only a signal leaves their
// files behind.
constexpr std::size_t kUnfinishedEntries = 8;
std::atomic<const char*> unfinishedFiles[kUnfinishedEntries];
static_assert(std::atomic<const char*>::is_always_lock_free, "a signal handler reads the entries");

void noteUnfinished(const char* path) noexcept {
  for (auto& entry : unfinishedFiles) {
    const char* free = nullptr;
    if (entry.compare_exchange_strong(free, path)) {
      return;
    }
  }
}

void forgetUnfinished(const char* path) noexcept {
  for (auto& entry : unfinishedFiles) {
    const char* expected = path;
    if (entry.compare_exchange_strong(expected, nullptr)) {
      return;
    }
  }
}

// A name already taken (a file left by a process that was killed outright) is passed
// over; this many in a row means something else is wrong.
constexpr int kTemporaryNameAttempts = 100;

// The folder part of path, with its final "/"; empty for a name in the current folder.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path) : path_(path) {
  struct stat existing {};
  bool replacesRegularFile = false;
  if (::lstat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      throw IoError(EISDIR);
    }
    if (S_ISREG(existing.st_mode)) {
      // Renaming over the file asks only the folder's permission; a file the user may
      // not write is refused all the same, as it was when it was written in place.
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        throw IoError(errno);
      }
      replacesRegularFile = true;
    } else if (!S_ISLNK(existing.st_mode)) {
      throw IoError(EACCES);
    }
  } else if (errno != ENOENT) {
    throw IoError(errno);
  }

  createTemporaryFile();
  if (replacesRegularFile) {
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Only root may give a file away, and only to a group of one's own: otherwise
      // the new file stays the writer's, as a file the writer creates would be.
    }
    if (::fchmod(fd_, existing.st_mode & 0777) != 0) {
      const int error = errno;
      giveUp();
      throw IoError(error);
    }
  }
}

TextFileWriter::TextFileWriter(Descriptor descriptor) : fd_(descriptor.fd) {}

TextFileWriter::~TextFileWriter() {
  giveUp();
}

void TextFileWriter::createTemporaryFile() {
  // The process and a count tell apart every writer of the machine; O_EXCL makes sure,
  // and never opens what another put there, a link least of all.
  static std::atomic<unsigned> count{0};
  const std::string prefix = folderOf(path_) + ".pixtile-" + std::to_string(::getpid()) + "-";
  for (int attempt = 1;; ++attempt) {
    temporaryPath_ = prefix + std::to_string(count++) + ".tmp";
    // Noted before it exists, so that no signal can come between its making and its
    // noting.
    noteUnfinished(temporaryPath_.c_str());
    do {
      fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ >= 0) {
      ownsFd_ = true;
      return;
    }
    const int error = errno;
    forgetUnfinished(temporaryPath_.c_str());
    temporaryPath_.clear();
    if (error == EEXIST && attempt == kTemporaryNameAttempts) {
      const std::string folder = folderOf(path_);
      throw Error(temporaryFolderMessage(EEXIST, folder.empty()     ? std::string(".")
                                                 : folder.size() == 1 ? folder
                                                                      : folder.substr(0, folder.size() - 1)));
    }
    if (error != EEXIST) {
      throw IoError(error);
    }
  }
}

void TextFileWriter::giveUp() noexcept {
  if (ownsFd_ && fd_ >= 0) {
    // Only reached when an error is already on its way out; that error is the one
    // the user sees, so a second failure here is not reported.
    ::close(fd_);
  }
  fd_ = -1;
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    forgetUnfinished(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

void TextFileWriter::writeThroughFullBuffer(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) {
      flush();
    }
    const std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

void TextFileWriter::flush() {
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, used_ - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw IoError(errno);
    }
    done += static_cast<std::size_t>(written);
  }
  used_ = 0;
}

void TextFileWriter::close() {
  flush();
  const int fd = fd_;
  fd_ = -1;
  if (!ownsFd_) {
    return;
  }
  // close() is not retried on EINTR: on Linux the descriptor is gone either way. On
  // any failure the destructor removes the temporary file.
  if (::close(fd) != 0 && errno != EINTR) {
    throw IoError(errno);
  }
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    throw IoError(errno);
  }
  forgetUnfinished(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void TextFileWriter::removeUnfinishedFiles() noexcept {
  for (auto& entry : unfinishedFiles) {
    if (const char* path = entry.load()) {
      ::unlink(path);
    }
  }
}

}  // namespace pixtile
