#include "system/folder_entries.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace pixtile {

std::shared_ptr<const FolderEntries> readFolder(const std::string& folder) {
  auto entries = std::make_shared<FolderEntries>();
  DIR* const stream = ::opendir(folder.c_str());
  if (stream == nullptr) {
    return entries;
  }
  // A folder's size, where the file system gives one, is about that of its names.
  struct stat folderStatus {};
  if (::fstat(::dirfd(stream), &folderStatus) == 0 && folderStatus.st_size > 0) {
    entries->files.reserve(std::min<std::size_t>(static_cast<std::size_t>(folderStatus.st_size), 64 << 20));
  }
  while (const dirent* entry = ::readdir(stream)) {
    if (entry->d_name[0] == '.') {
      continue;
    }
    // The type the folder gives spares a look at each entry; a link, or a file system
    // that gives none, is looked at, and counts as what it leads to.
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat status {};
      type = ::fstatat(::dirfd(stream), entry->d_name, &status, 0) != 0 ? DT_UNKNOWN
             : S_ISDIR(status.st_mode)                                  ? DT_DIR
             : S_ISREG(status.st_mode)                                  ? DT_REG
                                                                        : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      entries->folders.add(entry->d_name);
    } else if (type == DT_REG) {
      entries->files.add(entry->d_name);
    }
  }
  ::closedir(stream);
  return entries;
}

}  // namespace pixtile
