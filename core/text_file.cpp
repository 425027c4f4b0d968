#include "core/text_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#if __has_include(<sys/xattr.h>) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define PIXTILE_HAS_XATTR 1
#endif

#include "core/descriptor.h"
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

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// The folder part of path, with its final "/"; empty for a name in the current folder.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Gives temporaryPath a name beside page, ".pixtile-PID-<tag>N.tmp", and calls make(name)
// until a name is made (0) or make fails otherwise than with a name already taken (its
// errno, returned with temporaryPath empty). The process and a count tell apart every
// writer of the machine. Each name is noted as unfinished before it can exist, so that
// no signal can come between its making and its noting. Throws when every name tried
// was taken.
template <typename Make>
int takeTemporaryName(const std::string& page, std::string_view tag, const std::string& folder,
                      std::string& temporaryPath, const Make& make) {
  static std::atomic<unsigned> count{0};
  const std::string prefix = folderOf(page) + ".pixtile-" + std::to_string(::getpid()) + "-" + std::string(tag);
  for (int attempt = 1;; ++attempt) {
    temporaryPath = prefix + std::to_string(count++) + ".tmp";
    noteUnfinished(temporaryPath.c_str());
    const int error = make(temporaryPath);
    if (error == 0) {
      return 0;
    }
    forgetUnfinished(temporaryPath.c_str());
    temporaryPath.clear();
    if (error != EEXIST) {
      return error;
    }
    if (attempt == kTemporaryNameAttempts) {
      throw Error(temporaryFolderMessage(EEXIST, folder));
    }
  }
}

// The folder as a message names it and as open() takes it.
std::string folderName(const std::string& path) {
  std::string folder = folderOf(path);
  if (folder.empty()) {
    return ".";
  }
  if (folder.size() > 1) {
    folder.pop_back();
  }
  return folder;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The process's standard output or error when seen is the file it writes to; -1 when
// it is neither.
int ownDescriptorOf(const struct stat& seen) {
  for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat ownSeen {};
    if (::fstat(own, &ownSeen) == 0 && sameFile(ownSeen, seen)) {
      return own;
    }
  }
  return -1;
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

// The process's umask, read without changing it where the system tells it: changing
// it for a moment would give another thread's new files the wrong permissions.
mode_t currentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char status[4096];
    const ssize_t got = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (got > 0) {
      status[got] = '\0';
      if (const char* line = std::strstr(status, "\nUmask:")) {
        return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
      }
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

#ifdef PIXTILE_HAS_XATTR
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// An extended attribute's value, or none (errno set) when it cannot be read. at is a
// path (the file replaced, its folder) read without following a link.
bool readAttribute(const std::string& at, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::lgetxattr(at.c_str(), name, nullptr, 0);
    if (size < 0) {
      return false;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::lgetxattr(at.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
}

// The names of a file's extended attributes; empty where the file system has none.
std::vector<std::string> attributeNames(const std::string& at) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size = ::llistxattr(at.c_str(), nullptr, 0);
    if (size <= 0) {
      return {};
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::llistxattr(at.c_str(), list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      return {};
    }
  }
  std::vector<std::string> names;
  for (auto start = list.begin(); start != list.end();) {
    const auto end = std::find(start, list.end(), '\0');
    names.emplace_back(start, end);
    start = end == list.end() ? end : end + 1;
  }
  return names;
}

// The ACL a new file gets from its folder's default ACL, as the system would give it
// to a file created with mode 0666: the default entries with the execute bits of the
// owner, the group class (the mask, or the owning group without one) and the others
// taken away. The system's format: a 4-byte version, then 8-byte entries of tag,
// permissions (16 bits each) and id (32 bits), little-endian.
void maskForNewFile(std::vector<char>& acl) {
  constexpr std::uint16_t kUserObj = 0x01;
  constexpr std::uint16_t kGroupObj = 0x04;
  constexpr std::uint16_t kMask = 0x10;
  constexpr std::uint16_t kOther = 0x20;
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1])
                                                                                << 8);
  };
  bool hasMask = false;
  for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    hasMask = hasMask || word(at) == kMask;
  }
  for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    const std::uint16_t tag = word(at);
    if (tag == kUserObj || tag == kOther || tag == (hasMask ? kMask : kGroupObj)) {
      acl[at + 2] = static_cast<char>(acl[at + 2] & ~1);
    }
  }
}
#endif

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path, Links links) {
  std::string target = path;
  if (links == Links::followed) {
    // A stream is known by what the name leads to: /dev/stdout, /proc/self/fd/1 and
    // the like lead to whatever the descriptor is, which no path spells.
    struct stat seen {};
    const bool exists = ::stat(path.c_str(), &seen) == 0;
    if (exists && !S_ISREG(seen.st_mode) && !S_ISDIR(seen.st_mode)) {
      openStream(path, seen);
      return;
    }
    if (exists && S_ISREG(seen.st_mode) && ownDescriptorOf(seen) >= 0) {
      // Standard output named by a link to it is a file the shell opened, and may be
      // appending to: it is written through, as "-o -" writes it.
      openStream(path, seen);
      return;
    }
    target = followLinks(path);
    struct stat reached {};
    if (exists && S_ISREG(seen.st_mode) && (::lstat(target.c_str(), &reached) != 0 || !sameFile(reached, seen))) {
      // The links lead to a file that no path reaches any more (a descriptor's deleted
      // file): there is no name to put the page in place under.
      throw IoError(ENOENT, IoStep::checkPage, path);
    }
  }
  path_ = target;
  folder_ = folderName(target);

  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      throw IoError(EISDIR, IoStep::checkPage, path_);
    }
    if (S_ISREG(existing.st_mode)) {
      // A file with no write bit for anyone is read-only to root as well: its owner
      // meant it to stay as it is.
      if ((existing.st_mode & 0222) == 0) {
        throw IoError(EACCES, IoStep::readOnlyPage, path_);
      }
      // Renaming over the file asks only the folder's permission; a file the user may
      // not write is refused all the same, as it was when it was written in place.
      if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        throw IoError(errno, IoStep::checkPage, path_);
      }
      replaces_ = true;
      replacedMode_ = existing.st_mode & 0777;
      replacedUid_ = existing.st_uid;
      replacedGid_ = existing.st_gid;
    } else if (!S_ISLNK(existing.st_mode)) {
      throw IoError(EACCES, IoStep::checkPage, path_);
    }
  } else if (errno != ENOENT) {
    throw IoError(errno, IoStep::checkPage, path_);
  }
  createUnfinishedFile();
}

TextFileWriter::TextFileWriter(Descriptor descriptor) : fd_(descriptor.fd), stream_(true) {
  folder_ = standardOutputName();
}

TextFileWriter::~TextFileWriter() { giveUp(); }

// The stream is opened as it is, neither created nor truncated. A descriptor of the
// process's own (standard output or error, named as /dev/stdout or /dev/fd/2) is
// taken as it is, for a socket cannot be opened again by its name; a socket of the
// file system is connected to.
void TextFileWriter::openStream(const std::string& path, const struct stat& seen) {
  stream_ = true;
  ownsFd_ = true;
  folder_ = path;
  if (const int own = ownDescriptorOf(seen); own >= 0) {
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      throw IoError(errno, IoStep::openStream, path);
    }
    return;
  }
  if (S_ISSOCK(seen.st_mode)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
      throw IoError(ENAMETOOLONG, IoStep::openStream, path);
    }
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      giveUp();
      throw IoError(error, IoStep::openStream, path);
    }
    return;
  }
  do {
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    throw IoError(errno, IoStep::openStream, path);
  }
}

// No name, so no one else can open it and a killed process leaves nothing; mode 0666
// lets the system give it the umask or the folder's default ACL, as a new file gets.
void TextFileWriter::createUnfinishedFile() {
#ifdef O_TMPFILE
  do {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0) {
    ownsFd_ = true;
    unnamed_ = true;
    return;
  }
  // A file system without unnamed files says so one of these ways (EISDIR: a system
  // that knows no O_TMPFILE and saw only O_DIRECTORY).
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw IoError(errno, IoStep::createUnfinished, folder_);
  }
#endif
  createTemporaryFile();
}

void TextFileWriter::createTemporaryFile() {
  const int error = takeTemporaryName(path_, "", folder_, temporaryPath_, [this](const std::string& name) {
    do {
      // Private until it is complete: no one else may read a page half written. O_EXCL
      // never opens what another put there, a link least of all.
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0 ? 0 : errno;
  });
  if (error != 0) {
    throw IoError(error, IoStep::createUnfinished, folder_);
  }
  ownsFd_ = true;
}

// What `cp --preserve=all` keeps: owner and group where the system allows, the
// permission bits, the ACL and the extended attributes. The ACL is set after the bits,
// for it holds them (its mask is the group bits); a file with none loses the one the
// folder's default ACL gave the new file.
void TextFileWriter::carryOverAttributes() {
  if (::fchown(fd_, replacedUid_, replacedGid_) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), replacedGid_) != 0) {
    // Only root may give a file away, and only to a group of one's own: otherwise
    // the new file stays the writer's, as a file the writer creates would be.
  }
#ifdef PIXTILE_HAS_XATTR
  const std::vector<std::string> names = attributeNames(path_);
  if (std::find(names.begin(), names.end(), kAccessAcl) == names.end() && ::fremovexattr(fd_, kAccessAcl) != 0 &&
      errno != ENODATA && errno != ENOTSUP) {
    throw IoError(errno, IoStep::carryOver, path_);
  }
#endif
  if (::fchmod(fd_, replacedMode_) != 0) {
    throw IoError(errno, IoStep::carryOver, path_);
  }
#ifdef PIXTILE_HAS_XATTR
  std::vector<char> value;
  for (const std::string& name : names) {
    if (name == kDefaultAcl || !readAttribute(path_, name.c_str(), value)) {
      continue;
    }
    if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) != 0) {
      // The ACL decides who may read the page and the user's attributes are the
      // user's: losing either is a failure. The system's own (security.*, trusted.*)
      // are kept only where the user may set them, as cp keeps them.
      if (name == kAccessAcl || name.rfind("user.", 0) == 0) {
        throw IoError(errno, IoStep::carryOver, path_);
      }
    }
  }
#endif
}

// A new file made under a name (no unnamed files) was private while it was written;
// it now gets what the system would have given it: the folder's default ACL, or 0666
// less the umask.
void TextFileWriter::giveNewFilePermissions() {
#ifdef PIXTILE_HAS_XATTR
  std::vector<char> acl;
  if (readAttribute(folder_, kDefaultAcl, acl)) {
    maskForNewFile(acl);
    if (::fsetxattr(fd_, kAccessAcl, acl.data(), acl.size(), 0) != 0) {
      throw IoError(errno, IoStep::carryOver, folder_);
    }
    return;
  }
#endif
  if (::fchmod(fd_, 0666 & ~currentUmask()) != 0) {
    throw IoError(errno, IoStep::carryOver, folder_);
  }
}

// The unnamed file gets a name: with the privilege to name a descriptor at once, else
// through its /proc link, as open(2) shows.
static int linkDescriptor(int fd, const std::string& name) {
#ifdef AT_EMPTY_PATH
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  if (errno != ENOENT && errno != EPERM) {
    return errno;
  }
#endif
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

void TextFileWriter::linkUnderTemporaryName() {
  const int error = takeTemporaryName(path_, "l", folder_, temporaryPath_,
                                      [this](const std::string& name) { return linkDescriptor(fd_, name); });
  if (error != 0) {
    throw IoError(error, IoStep::putInPlace, path_);
  }
}

// A new file is named at path in one step, so that it is never seen under another
// name; a file replaced needs a name to be renamed over it from, for the instant
// between the two steps.
void TextFileWriter::putInPlace() {
  if (unnamed_) {
    if (!replaces_) {
      const int error = linkDescriptor(fd_, path_);
      if (error == 0) {
        unnamed_ = false;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
          const int closeError = errno;
          ::unlink(path_.c_str());
          throw IoError(closeError, IoStep::closeUnfinished, folder_);
        }
        return;
      }
      if (error != EEXIST) {
        throw IoError(error, IoStep::putInPlace, path_);
      }
      // Something took the name meanwhile, or a link stands there: it is replaced.
    }
    linkUnderTemporaryName();
    unnamed_ = false;
  }
  const int fd = fd_;
  fd_ = -1;
  // close() is not retried on EINTR: on Linux the descriptor is gone either way. On
  // any failure the destructor removes the temporary file.
  if (::close(fd) != 0 && errno != EINTR) {
    throw IoError(errno, IoStep::closeUnfinished, folder_);
  }
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    throw IoError(errno, IoStep::putInPlace, path_);
  }
  forgetUnfinished(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void TextFileWriter::giveUp() noexcept {
  if (ownsFd_ && fd_ >= 0) {
    // Only reached when an error is already on its way out; that error is the one
    // the user sees, so a second failure here is not reported. An unnamed file is
    // gone with its descriptor.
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
  const IoStep step = stream_ ? IoStep::writeStream : IoStep::writeUnfinished;
  std::size_t done = 0;
  while (done < used_) {
    const ssize_t written = ::write(fd_, buffer_.data() + done, used_ - done);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (const int error = waitUntilReady(fd_, POLLOUT)) {
          throw IoError(error, step, folder_);
        }
        continue;
      }
      throw IoError(errno, step, folder_);
    }
    done += static_cast<std::size_t>(written);
  }
  used_ = 0;
}

void TextFileWriter::close() {
  flush();
  if (!ownsFd_) {
    fd_ = -1;
    return;
  }
  if (stream_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      throw IoError(errno, IoStep::closeStream, folder_);
    }
    return;
  }
  if (replaces_) {
    carryOverAttributes();
  } else if (!unnamed_) {
    giveNewFilePermissions();
  }
  putInPlace();
}

void TextFileWriter::failWritesPastTheSizeLimit() noexcept { std::signal(SIGXFSZ, SIG_IGN); }

void TextFileWriter::removeUnfinishedFiles() noexcept {
  for (auto& entry : unfinishedFiles) {
    if (const char* path = entry.load()) {
      ::unlink(path);
    }
  }
}

}  // namespace pixtile
