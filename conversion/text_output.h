// Text written into a ByteSink through a buffer, with CR LF line ends: the page
// writer's output.
//
//   write, writeLine --> a 64 KiB buffer --full, or finish()--> sink.write
//   finish() --> sink.finish(), after the last byte
//
// Large enough that a whole page takes only a handful of the sink's writes (a file's
// system calls).
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/byte_sink.h"

namespace pixtile::conversion {

class TextOutput {
public:
  explicit TextOutput(ByteSink& sink) : sink_(sink) {}
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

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

  // Writes out the buffer and finishes the sink.
  void finish();

  static constexpr std::size_t kBufferSize = 64 * 1024;

private:
  void writeThroughFullBuffer(std::string_view bytes);
  void flush();

  ByteSink& sink_;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace pixtile::conversion
