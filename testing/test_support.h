// Helpers shared by the test suites: a temporary folder removed afterwards, whole-file
// reads and writes, and a child process.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pixtile::testing {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The names in a folder, its hidden ones included: what a test sees to tell that no
// temporary file was left behind.
std::set<std::string> namesIn(const std::filesystem::path& folder);

// Writes all of bytes to a descriptor, for as long as it takes them; stops early when
// it takes no more (a pipe closed at its other end).
void writeAll(int fd, std::string_view bytes);

// Runs body in a forked child and returns the text it returned there, so that a test
// can lower the child's resource limits without touching the test process.
std::string runInChild(const std::function<std::string()>& body);

// Lines joined with CR LF, the last one ended too: the way a page is expected to read.
std::string crlfLines(const std::vector<std::string>& lines);

}  // namespace pixtile::testing
