// Where a page goes, and the ByteSink that takes it there.
//
//   PageDestination --PageSink--> begin(): the page refused if it is the picture
//                                 (same_file.h), then what the name leads to decides:
//     no file (standard output) ------------------> StreamSink on descriptor 1
//     a name the user gave (-o), leading to a device, a FIFO, a socket, or the
//       process's own standard output or error ----> StreamSink, written in order
//     any other name (its links followed for -o) --> PageFile, replaced whole
//
// Nothing is looked at or opened before begin(), which the page writer calls only once
// it knows it has a page to write.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/byte_sink.h"

namespace pixtile {

struct PageDestination {
  std::optional<std::string> file;  // the page's path; none for standard output
  // The user named the file (the converter's -o): a link is followed, and a device, a
  // FIFO or a socket is written into as a stream. Else (the page beside its picture)
  // a link is replaced and never followed, and nothing but a file is written.
  bool named = false;
  // The picture the page is made from, as the user named it ("-": standard input);
  // empty for none. The page is never written over it.
  std::string picture{};
};

class PageSink final : public ByteSink {
public:
  explicit PageSink(PageDestination destination);
  ~PageSink() override;

  // Throws Error (the page is the picture) and IoError.
  void begin() override;
  void write(std::string_view bytes) override { sink_->write(bytes); }
  void finish() override { sink_->finish(); }

private:
  PageDestination destination_;
  std::unique_ptr<ByteSink> sink_;
};

}  // namespace pixtile
