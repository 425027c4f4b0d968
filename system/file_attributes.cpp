#include "system/file_attributes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#if __has_include(<sys/xattr.h>)
#include <sys/xattr.h>
#define PIXTILE_HAS_XATTR 1
#endif

#include "core/error.h"

namespace pixtile {
namespace {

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

// The path that leads to the file open at fd, even one opened O_PATH, whose own
// descriptor the attribute calls do not take.
std::string pathOfDescriptor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An extended attribute's value, or none (errno set) when it cannot be read. at is the
// path of a descriptor (the file replaced, its folder).
bool readAttribute(const std::string& at, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::getxattr(at.c_str(), name, nullptr, 0);
    if (size < 0) {
      return false;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(at.c_str(), name, value.data(), value.size());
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
    const ssize_t size = ::listxattr(at.c_str(), nullptr, 0);
    if (size <= 0) {
      return {};
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(at.c_str(), list.data(), list.size());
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

// What `cp --preserve=all` keeps: owner and group where the system allows, the
// permission bits, the ACL and the extended attributes. The ACL is set after the bits,
// for it holds them (its mask is the group bits); a file with none loses the one the
// folder's default ACL gave the new file.
void carryOverAttributes(int replaced, const struct stat& seen, int to, const std::string& name) {
  if (::fchown(to, seen.st_uid, seen.st_gid) != 0 && ::fchown(to, static_cast<uid_t>(-1), seen.st_gid) != 0) {
    // Only root may give a file away, and only to a group of one's own: otherwise
    // the new file stays the writer's, as a file the writer creates would be.
  }
#ifdef PIXTILE_HAS_XATTR
  const std::string from = pathOfDescriptor(replaced);
  const std::vector<std::string> names = attributeNames(from);
  if (std::find(names.begin(), names.end(), kAccessAcl) == names.end() && ::fremovexattr(to, kAccessAcl) != 0 &&
      errno != ENODATA && errno != ENOTSUP) {
    throw IoError(errno, IoStep::carryOver, name);
  }
#else
  (void)replaced;
#endif
  if (::fchmod(to, seen.st_mode & 0777) != 0) {
    throw IoError(errno, IoStep::carryOver, name);
  }
#ifdef PIXTILE_HAS_XATTR
  std::vector<char> value;
  for (const std::string& attribute : names) {
    if (attribute == kDefaultAcl || !readAttribute(from, attribute.c_str(), value)) {
      continue;
    }
    if (::fsetxattr(to, attribute.c_str(), value.data(), value.size(), 0) != 0) {
      // The ACL decides who may read the page and the user's attributes are the
      // user's: losing either is a failure. The system's own (security.*, trusted.*)
      // are kept only where the user may set them, as cp keeps them.
      if (attribute == kAccessAcl || attribute.rfind("user.", 0) == 0) {
        throw IoError(errno, IoStep::carryOver, name);
      }
    }
  }
#endif
}

// A new file made under a name (no unnamed files) was private while it was written;
// it now gets what the system would have given it: the folder's default ACL, or 0666
// less the umask.
void giveNewFilePermissions(int folder, int to, const std::string& folderName) {
#ifdef PIXTILE_HAS_XATTR
  std::vector<char> acl;
  if (readAttribute(pathOfDescriptor(folder), kDefaultAcl, acl)) {
    maskForNewFile(acl);
    if (::fsetxattr(to, kAccessAcl, acl.data(), acl.size(), 0) != 0) {
      throw IoError(errno, IoStep::carryOver, folderName);
    }
    return;
  }
#else
  (void)folder;
#endif
  if (::fchmod(to, 0666 & ~currentUmask()) != 0) {
    throw IoError(errno, IoStep::carryOver, folderName);
  }
}

}  // namespace pixtile
