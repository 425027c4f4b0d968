// Checked, buffered text-file output with CR LF line ends; a file is replaced whole
// or not at all, and a stream is written in order.
//
//   TextFileWriter(path, links) writes the new file with no name at all (O_TMPFILE) in
//                               the folder of the file it makes and, once close() has
//                               it complete, names it in place of path (or, for a new
//                               file, at path). Until then whatever stands at path is
//                               untouched; a failure, or a writer given up without
//                               close(), leaves path exactly as it was and nothing
//                               behind, not even when the process is killed. Where the
//                               file system has no unnamed files, the new file is a
//                               temporary ".pixtile-PID-N.tmp" beside path, mode 0600
//                               until it is complete, removed on failure.
//   TextFileWriter(Descriptor)  writes to a descriptor already open (standard output).
//
// Every create, write and close is checked the moment it happens, and the first
// failure is raised as an IoError saying what was being done. A write that would block
// (a non-blocking pipe) waits until it can go on. What may stand at path:
//   nothing           the new file gets the usual permissions (0666 less the umask, or
//                     the folder's default ACL);
//   a regular file    it must be one the user may write, as when it was opened for
//                     writing in place, and one with a write bit for someone (even
//                     root does not replace a read-only file); the new file gets its
//                     permission bits, ACL and extended attributes, and its owner and
//                     group where the system allows;
//   a link            Links::replaced (a page beside its picture): symbolic or hard, it
//                     is replaced and never followed, the file it leads to keeps its
//                     bytes. Links::followed (a page the user named): followed to the
//                     file or stream it leads to; a name that leads to the
//                     process's standard output or error (/dev/stdout to a file the
//                     shell opened, maybe to append) is written through it in order;
//   a folder          refused as it always was (EISDIR);
//   anything else     a character device, a FIFO or a socket: with Links::followed
//                     written into in order as a stream, nothing replaced; with
//                     Links::replaced refused as access denied, without being opened,
//                     so that nothing can block or swallow the page.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace pixtile {

class TextFileWriter {
public:
  // A descriptor the caller keeps open and closes.
  struct Descriptor {
    int fd;
  };

  enum class Links { replaced, followed };

  // Starts the file that will replace the one at path. Throws IoError.
  explicit TextFileWriter(const std::string& path, Links links = Links::replaced);
  // Writes to descriptor; close() writes out the buffer and leaves it open.
  explicit TextFileWriter(Descriptor descriptor);
  // A file not closed is given up: its unfinished file is gone.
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

  // A file past the process's size limit (ulimit -f) raises SIGXFSZ, whose default ends
  // the process with no word: ignored, the write fails (EFBIG) and is reported as the
  // full disk it is. For a face's start, before any page is written.
  static void failWritesPastTheSizeLimit() noexcept;

  // Removes the named temporary file of every writer not yet closed or given up. Only
  // for a signal handler that is about to end the process: it is async-signal-safe.
  static void removeUnfinishedFiles() noexcept;

private:
  void openStream(const std::string& path, const struct stat& seen);
  void createUnfinishedFile();
  void createTemporaryFile();
  void carryOverAttributes();
  void giveNewFilePermissions();
  void putInPlace();
  void linkUnderTemporaryName();
  void writeThroughFullBuffer(std::string_view bytes);
  void flush();
  void giveUp() noexcept;

  // Large enough that a whole page takes only a handful of system calls.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  int fd_ = -1;
  bool ownsFd_ = false;
  bool stream_ = false;        // written in place: standard output, a device, a FIFO, a socket
  bool unnamed_ = false;       // the unfinished file has no name (O_TMPFILE)
  bool replaces_ = false;      // a regular file stands at path_, whose attributes the new one gets
  unsigned replacedMode_ = 0;  // its permission bits
  unsigned replacedUid_ = 0;
  unsigned replacedGid_ = 0;
  std::string path_;           // the file made or replaced; empty for a descriptor
  std::string folder_;         // path_'s folder as messages name it
  std::string temporaryPath_;  // the unfinished file's name while it has one
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace pixtile
