/*
 * Helpers built on the standard library and POSIX calls: a fresh temporary folder that removes
 * itself with all its contents, whole-file reads and writes, and a child process whose text comes
 * back through a pipe.
 */
#include "testing/test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pixtile::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pixtile-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why the pattern is a writable string.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Every call here takes an error code, so the destructor never throws; a failure leaves the
  // folder behind.
  std::error_code ignored;
  // Tests may leave read-only folders behind; give write access back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write: a file that failed to open fails the write and the flush too.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An error or a write of nothing ends the loop, and the bytes not yet written are dropped.
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string runInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (child == 0) {
    close(fds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& error) {
      // An exception becomes the returned text, prefixed with "exception: ", instead of escaping
      // into the copy of the test process.
      result = std::string("exception: ") + error.what();
    }
    writeAll(fds[1], result);
    // _exit ends the child without running the exit handlers or static destructors of the copied
    // process.
    _exit(0);
  }
  // The parent's copy of the write end must close, or read would never see the end of the pipe.
  close(fds[1]);
  std::string result;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(fds[0], chunk, sizeof chunk)) > 0) {
    result.append(chunk, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal, or exiting with a non-zero status, throws instead of returning its
  // text.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the child process did not exit cleanly");
  }
  return result;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    joined += line;
    // {"a", "b"} gives "a\r\nb\r\n", and no lines give an empty text.
    joined += "\r\n";
  }
  return joined;
}

}  // namespace pixtile::testing
