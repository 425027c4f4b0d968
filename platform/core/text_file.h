// Checked, buffered text-file output with CR LF line ends.
//
// Every create, write and close is checked the moment it happens, and the first
// failure is raised as an IoError. The file is closed at once when an error leaves
// the writer; whatever reached the file before the failure stays in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pixtile {

class TextFileWriter {
public:
  // Creates the file, replacing one of that name. Throws IoError.
  explicit TextFileWriter(const std::string& path);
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

  // Writes out the buffer and closes the file. Throws IoError.
  void close();

private:
  void writeThroughFullBuffer(std::string_view bytes);
  void flush();

  // Large enough that a whole page takes only a handful of system calls.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  int fd_ = -1;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace pixtile
