// The page writer: the table page, whose cells carry the samples' colours as
// backgrounds, or the text page, one coloured character per sample.
//
//   (page kind, Samples, PageOptions, PageDestination) --writePage--> the page
//
// One frame writes both kinds: the samples row by row in grid order (samples.h),
// streamed through a small buffer (core/text_file.h), in Shift_JIS with CR LF line
// ends. Line 1 of each page declares Shift_JIS, so that a browser reads it right from
// disk too. A page file is replaced whole, only once the page is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/samples.h"
#include "core/window_design.h"

namespace pixtile::conversion {

enum class PageKind { table, text };

// The five option texts, UTF-8 as the user typed them. They go into the page exactly
// as they stand, only re-encoded; each starts as its control in the window's design
// (core/window_design.h) starts.
struct PageOptions {
  using Option = design::PageOption;

  std::string bgColor{design::initialText(Option::bgColor)};
  std::string cellSpacing{design::initialText(Option::cellSpacing)};  // table page
  std::string cellSize{design::initialText(Option::cellSize)};        // table page: both sides of a cell
  std::string fontSize{design::initialText(Option::fontSize)};        // text page
  std::string character{design::initialText(Option::character)};      // text page: written once per cell

  // The text of an option, as the design names it.
  std::string& operator[](Option option);
  const std::string& operator[](Option option) const;
};

// The name of the page beside a picture: the whole source name with ".htm" after it
// (SAMPLE.BMP.htm).
std::string pagePathFor(std::string_view sourcePath);

// Where a page goes.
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

// Writes the page of that kind, replacing a file of that name without a question. An
// option text that Shift_JIS cannot hold is refused before any file is made, and so is
// a destination that is the picture itself, whatever the name or link that leads
// there; an I/O failure ends the conversion at that operation with an IoError, and a
// page that was there stays exactly as it was.
void writePage(PageKind kind, const Samples& samples, const PageOptions& options, const PageDestination& destination);

// Throws the Error the page's writer would throw for an option text it cannot write,
// so that the options can be refused before any picture is read.
void checkPageOptions(PageKind kind, const PageOptions& options);

}  // namespace pixtile::conversion
