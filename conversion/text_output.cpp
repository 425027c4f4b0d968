/*
 * Buffers the writer's text in a fixed array and hands it to the sink only in whole buffers, plus
 * what is left at finish(). writeCell builds a cell's colour code in place. Cells too long for the
 * buffer, and texts that overflow it, go through these slower paths.
 */
#include "conversion/text_output.h"

#include <algorithm>

namespace pixtile::conversion {

void TextOutput::writeThroughFullBuffer(std::string_view bytes) {
  while (!bytes.empty()) {
    // The buffer is flushed only when another byte must go in, so a buffer that is exactly full
    // waits for the next write or for finish().
    if (used_ == buffer_.size()) {
      flush();
    }
    const std::size_t count = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

// A cell longer than the buffer (an option text of 64 KiB), in its three parts.
void TextOutput::writeCellThroughBuffer(std::string_view cell, std::size_t codeAt, Colour colour) {
  // The cell is written as prefix, six code digits and suffix through write, so none of the three
  // parts has to fit the buffer.
  std::array<char, 6> code{};
  writeCode(colour, code.data());
  write(cell.substr(0, codeAt));
  write(std::string_view(code.data(), code.size()));
  write(cell.substr(codeAt + code.size()));
}

void TextOutput::flush() {
  sink_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

// Skipping an empty flush means the sink never gets a zero-length write. finish is passed on only
// after the last bytes.
void TextOutput::finish() {
  if (used_ > 0) {
    flush();
  }
  sink_.finish();
}

}  // namespace pixtile::conversion
