// The page writer: the table page, whose cells carry the samples' colours as
// backgrounds, or the text page, one coloured character per sample.
//
//   (page kind, Samples, PageOptions, page form) --writePage--> the page's bytes into a
//     ByteSink (core/byte_sink.h): a file replaced whole or a stream
//     (system/page_sink.h), or memory (the web page's)
//
// One frame writes both kinds and both forms: the option texts encoded once
// (page_texts.h), the samples row by row in grid order (samples.h), streamed through a
// buffer (text_output.h), in Shift_JIS with CR LF line ends. Line 1 of each page
// declares Shift_JIS, so that a browser reads it right from disk too. The standard form
// is the page as the tool has always written it; the compact form writes the same
// picture in far fewer bytes (compact_page.h says how, and where it shows the same).
#pragma once

#include <string>
#include <string_view>

#include "conversion/samples.h"
#include "core/byte_sink.h"
#include "core/window_design.h"

namespace pixtile::conversion {

enum class PageKind { table, text };

enum class PageForm { standard, compact };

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

// Writes the page of that kind and form into sink. The option texts are encoded first, so that
// one Shift_JIS cannot hold is refused (an Error) before sink.begin(), before any file
// is made; then the bytes in order, and sink.finish() after the last. A failure of the
// sink ends the page there with the sink's own error.
void writePage(PageKind kind, const Samples& samples, const PageOptions& options, ByteSink& sink,
               PageForm form = PageForm::standard);

// Throws the Error the page's writer would throw for an option text it cannot write,
// so that the options can be refused before any picture is read.
void checkPageOptions(PageKind kind, const PageOptions& options);

}  // namespace pixtile::conversion
