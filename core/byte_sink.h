// Where a page's bytes go, whatever takes them: a file replaced whole or a stream
// written in order (system/), or memory (MemorySink, below), from which the web page
// takes the page it offers.
//
//   writer --begin()--> the sink makes ready (a file: its unfinished page)
//          --write(bytes)...--> the bytes in order
//          --finish()--> the bytes are all there (a file: the page put in place)
//
// A sink given up before finish() leaves nothing of what it was given where a page
// would stand: a file replaced whole stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pixtile {

class ByteSink {
public:
  virtual ~ByteSink() = default;

  // Once, before the first byte, when the writer knows it has a page to write.
  virtual void begin() {}
  virtual void write(std::string_view bytes) = 0;
  // Once, after the last byte.
  virtual void finish() {}
};

class MemorySink final : public ByteSink {
public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }

  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::exchange(bytes_, {}); }

private:
  std::string bytes_;
};

}  // namespace pixtile
