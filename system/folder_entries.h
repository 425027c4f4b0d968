// What a folder holds, read once with the system's calls, for the window's folder and
// file lists (widgets/file_controls.h).
//
//   a folder's path --readFolder--> FolderEntries: its subfolders and its files
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pixtile {

// What a folder holds that the lists show, read once: its subfolders and its files
// (regular files, or links to either), hidden ones left out, by their names in the
// file system's own bytes, in the folder's order. A folder that cannot be read holds
// nothing.
//
// The names are kept end to end in one buffer, so that a folder of 100,000 names is
// read with a handful of allocations rather than one a name.
class NameList {
public:
  // Room for about this many bytes of names, so that the buffer is not copied as it
  // grows.
  void reserve(std::size_t bytes) {
    bytes_.reserve(bytes);
    ends_.reserve(bytes / 8);
  }
  void add(std::string_view name) {
    bytes_.append(name);
    ends_.push_back(bytes_.size());
  }
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }

private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

struct FolderEntries {
  NameList folders;
  NameList files;
};

std::shared_ptr<const FolderEntries> readFolder(const std::string& folder);

}  // namespace pixtile
