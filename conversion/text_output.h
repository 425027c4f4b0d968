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
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/byte_sink.h"
#include "core/colour.h"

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
  // A cell: its text, whose six bytes from codeAt on are the place of its colour's code,
  // RRGGBB in upper-case hexadecimal as colourCode writes it (sampling_grid.h). One copy
  // and six digits straight into the buffer, for the 6,400 cells of a page.
  void writeCell(std::string_view cell, std::size_t codeAt, Colour colour) {
    if (cell.size() > buffer_.size() - used_) {
      flush();
    }
    if (cell.size() > buffer_.size()) {
      writeCellThroughBuffer(cell, codeAt, colour);
      return;
    }
    char* at = buffer_.data() + used_;
    std::memcpy(at, cell.data(), cell.size());
    writeCode(colour, at + codeAt);
    used_ += cell.size();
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
  static void writeCode(Colour colour, char* at) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (const std::uint8_t part : {colour.red(), colour.green(), colour.blue()}) {
      *at++ = kDigits[part >> 4];
      *at++ = kDigits[part & 0xF];
    }
  }
  void writeCellThroughBuffer(std::string_view cell, std::size_t codeAt, Colour colour);
  void writeThroughFullBuffer(std::string_view bytes);
  void flush();

  ByteSink& sink_;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace pixtile::conversion
