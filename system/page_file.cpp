#include "system/page_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/error.h"
#include "core/messages.h"
#include "system/file_attributes.h"

namespace pixtile {
namespace {

// A name already taken (a file left by a process that was killed outright) is passed
// over; this many in a row means something else is wrong.
constexpr int kTemporaryNameAttempts = 100;

// The folder part of path, as a message names it and as open() takes it.
std::string folderName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The last part of path, the name in its folder; "." for a path that ends in "/", which
// names a folder.
std::string nameInFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string(".") : name;
}

std::string pathOfDescriptor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The unnamed file gets a name in folder: with the privilege to name a descriptor at
// once, else through its /proc link, as open(2) shows.
int linkDescriptor(int fd, int folder, const std::string& name) {
#ifdef AT_EMPTY_PATH
  if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  if (errno != ENOENT && errno != EPERM) {
    return errno;
  }
#endif
  return ::linkat(AT_FDCWD, pathOfDescriptor(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

PageFile::PageFile(std::string path)
    : path_(std::move(path)), folderName_(folderName(path_)), name_(nameInFolder(path_)) {}

PageFile::~PageFile() { giveUp(); }

void PageFile::begin() {
  folder_ = Descriptor(openAt(AT_FDCWD, folderName_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.isOpen()) {
    // No folder: nothing stands at the name, and no page can be made there.
    const int error = errno;
    throw IoError(error, error == ENOENT ? IoStep::createUnfinished : IoStep::checkPage,
                  error == ENOENT ? folderName_ : path_);
  }
  checkWhatStandsThere();
  createUnfinishedFile();
}

void PageFile::checkWhatStandsThere() {
  struct stat existing {};
  if (::fstatat(folder_.get(), name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      throw IoError(errno, IoStep::checkPage, path_);
    }
    return;
  }
  if (S_ISDIR(existing.st_mode)) {
    throw IoError(EISDIR, IoStep::checkPage, path_);
  }
  if (S_ISLNK(existing.st_mode)) {
    return;
  }
  if (!S_ISREG(existing.st_mode)) {
    throw IoError(EACCES, IoStep::checkPage, path_);
  }
  // A file with no write bit for anyone is read-only to root as well: its owner meant it
  // to stay as it is.
  if ((existing.st_mode & 0222) == 0) {
    throw IoError(EACCES, IoStep::readOnlyPage, path_);
  }
  // The page itself, never a link another put there since, for what the new page
  // carries over of it. Another writer's page renamed in meanwhile is the one replaced.
  replaced_ = Descriptor(openAt(folder_.get(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!replaced_.isOpen() || ::fstat(replaced_.get(), &seen_) != 0 || !S_ISREG(seen_.st_mode)) {
    replaced_ = Descriptor();
    return;
  }
  // Renaming over the file asks only the folder's permission; a file the user may not
  // write is refused all the same, as it was when it was written in place.
  // The page's descriptor is asked through /proc; a system without it is asked by the
  // name in the folder.
  if (::faccessat(AT_FDCWD, pathOfDescriptor(replaced_.get()).c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno != ENOENT || ::faccessat(folder_.get(), name_.c_str(), W_OK, AT_EACCESS) != 0)) {
    throw IoError(errno, IoStep::checkPage, path_);
  }
}

// Gives temporaryName_ a name in the folder, ".pixtile-PID-<tag>N.tmp", and calls
// make(name) until a name is made (0) or make fails otherwise than with a name already
// taken (its errno, returned with temporaryName_ empty). The process and a count tell
// apart every writer of the machine. Each name is noted as unfinished before it can
// exist. Throws when every name tried was taken.
template <typename Make>
int PageFile::takeTemporaryName(std::string_view tag, const Make& make) {
  static std::atomic<unsigned> count{0};
  const std::string prefix = ".pixtile-" + std::to_string(::getpid()) + "-" + std::string(tag);
  for (int attempt = 1;; ++attempt) {
    temporaryName_ = prefix + std::to_string(count++) + ".tmp";
    unfinished_ = {.folder = folder_.get(), .name = temporaryName_.c_str()};
    noteUnfinished(&unfinished_);
    const int error = make(temporaryName_);
    if (error == 0) {
      return 0;
    }
    forgetUnfinished(&unfinished_);
    temporaryName_.clear();
    if (error != EEXIST) {
      return error;
    }
    if (attempt == kTemporaryNameAttempts) {
      throw NamingError([folder = folderName_](NameForm form) { return temporaryFolderMessage(EEXIST, form(folder)); },
                        folderName_);
    }
  }
}

// No name, so no one else can open it and a killed process leaves nothing; mode 0666
// lets the system give it the umask or the folder's default ACL, as a new file gets.
void PageFile::createUnfinishedFile() {
#ifdef O_TMPFILE
  file_ = Descriptor(openAt(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (file_.isOpen()) {
    unnamed_ = true;
    return;
  }
  // A file system without unnamed files says so one of these ways (EISDIR: a system
  // that knows no O_TMPFILE and saw only O_DIRECTORY).
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw IoError(errno, IoStep::createUnfinished, folderName_);
  }
#endif
  createTemporaryFile();
}

void PageFile::createTemporaryFile() {
  const int error = takeTemporaryName("", [this](const std::string& name) {
    // Private until it is complete: no one else may read a page half written. O_EXCL
    // never opens what another put there, a link least of all.
    file_ = Descriptor(openAt(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    return file_.isOpen() ? 0 : errno;
  });
  if (error != 0) {
    throw IoError(error, IoStep::createUnfinished, folderName_);
  }
}

void PageFile::write(std::string_view bytes) {
  if (const int error = writeAll(file_.get(), bytes); error != 0) {
    throw IoError(error, IoStep::writeUnfinished, folderName_);
  }
}

void PageFile::finish() {
  if (replaced_.isOpen()) {
    carryOverAttributes(replaced_.get(), seen_, file_.get(), path_);
  } else if (!unnamed_) {
    giveNewFilePermissions(folder_.get(), file_.get(), folderName_);
  }
  putInPlace();
}

void PageFile::linkUnderTemporaryName() {
  const int error = takeTemporaryName(
      "l", [this](const std::string& name) { return linkDescriptor(file_.get(), folder_.get(), name); });
  if (error != 0) {
    throw IoError(error, IoStep::putInPlace, path_);
  }
}

// A new page is named in one step, so that it is never seen under another name; a page
// replaced needs a name to be renamed over it from, for the instant between the two
// steps.
void PageFile::putInPlace() {
  if (unnamed_) {
    if (!replaced_.isOpen()) {
      const int error = linkDescriptor(file_.get(), folder_.get(), name_);
      if (error == 0) {
        unnamed_ = false;
        if (const int closeError = file_.close(); closeError != 0) {
          ::unlinkat(folder_.get(), name_.c_str(), 0);
          throw IoError(closeError, IoStep::closeUnfinished, folderName_);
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
  // On any failure the destructor removes the temporary name.
  if (const int error = file_.close(); error != 0) {
    throw IoError(error, IoStep::closeUnfinished, folderName_);
  }
  if (::renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), name_.c_str()) != 0) {
    throw IoError(errno, IoStep::putInPlace, path_);
  }
  forgetUnfinished(&unfinished_);
  temporaryName_.clear();
}

void PageFile::giveUp() noexcept {
  // Only reached when an error is already on its way out; that error is the one the
  // user sees, so a second failure here is not reported. An unnamed file is gone with
  // its descriptor.
  file_.close();
  if (!temporaryName_.empty()) {
    ::unlinkat(folder_.get(), temporaryName_.c_str(), 0);
    forgetUnfinished(&unfinished_);
    temporaryName_.clear();
  }
}

}  // namespace pixtile
