// Checked, buffered text-file output with CR LF line ends; a file is replaced whole
// or not at all.
//
//   TextFileWriter(path)        writes a new temporary file in path's folder and, once
//                               close() has closed it, renames it over path. Until then
//                               whatever stands at path is untouched; a failure, or a
//                               writer given up without close(), removes the temporary
//                               file and leaves path exactly as it was.
//   TextFileWriter(Descriptor)  writes to a descriptor already open (standard output).
//
// Every create, write and close is checked the moment it happens, and the first
// failure is raised as an IoError. What may stand at path:
//   nothing           the new file gets the usual permissions (0666 less the umask);
//   a regular file    it must be one the user may write, as when it was opened for
//                     writing in place; the new file keeps its permission bits, and
//                     its owner and group where the system allows;
//   a link            symbolic or hard, it is replaced and never followed: the file
//                     it leads to keeps its bytes;
//   a folder          refused as it always was (EISDIR);
//   anything else     a FIFO, a socket, a device: refused as access denied, without
//                     being opened, so that nothing can block or swallow the page.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pixtile {

class TextFileWriter {
public:
  // A descriptor the caller keeps open and closes.
  struct Descriptor {
    int fd;
  };

  // Starts the file that will replace the one at path. Throws IoError.
  explicit TextFileWriter(const std::string& path);
  // Writes to descriptor; close() writes out the buffer and leaves it open.
  explicit TextFileWriter(Descriptor descriptor);
  // A file not closed is given up: its temporary file is removed.
  ~TextFileWriter();

  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void write(std::string_view bytes) {
    if (bytes.size() <= buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      writeThroughFullBuffer(bytes);
    }
  }
  void endLine() { write("\r\n"); }
  void writeLine(std::string_view bytes) {
    write(bytes);
    endLine();
  }

  // Writes out the buffer, closes the file and puts it in place of the file at path.
  // Throws IoError.
  void close();

  // Removes the temporary file of every writer not yet closed or given up. Only for a
  // signal handler that is about to end the process: it is async-signal-safe.
  static void removeUnfinishedFiles() noexcept;

private:
  void writeThroughFullBuffer(std::string_view bytes);
  void flush();
  void createTemporaryFile();
  void giveUp() noexcept;

  // Large enough that a whole page takes only a handful of system calls.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  int fd_ = -1;
  bool ownsFd_ = false;
  std::string path_;           // empty for a descriptor
  std::string temporaryPath_;  // empty once renamed or removed
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace pixtile
