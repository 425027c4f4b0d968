// The two page writers: the table page, whose cells carry the samples' colours as
// backgrounds, and the text page, one coloured character per sample.
//
// Both take one ConversionInput, walk its grid row by row reading one pixel per cell
// (sampling_grid.h) and stream the page through a small buffer
// (core/text_file.h), in Shift_JIS with CR LF line ends. Line 1 of each page
// declares Shift_JIS, so that a browser reads it right from disk too. The page goes
// into "<source path>.htm", or (the converter) to a PageDestination; a file is
// replaced whole, only once the page is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/sampling_grid.h"

namespace pixtile::conversion {

// The five option texts, UTF-8 as the user typed them. They go into the page exactly
// as they stand, only re-encoded; the defaults are the window's initial values.
struct PageOptions {
  std::string bgColor = "BLACK";
  std::string cellSpacing = "2";  // table page
  std::string cellSize = "2";     // table page: TD HEIGHT/WIDTH, both sides of a cell
  std::string fontSize = "1";     // text page
  std::string character = "●";    // text page: CHAR, written once per cell
};

// Everything one conversion reads, taken from the window's controls (or the command
// line) at the moment it starts.
struct ConversionInput {
  std::string sourcePath;  // empty when no file is selected: nothing is written
  const Picture& picture;
  Grid grid;
  PageOptions options;
};

// The page's name: the whole source name with ".htm" after it (SAMPLE.BMP.htm).
std::string pagePathFor(std::string_view sourcePath);

// Where a page goes other than beside its picture.
struct PageDestination {
  std::optional<std::string> file;  // the page's path; none for standard output
};

// Write the page beside the picture, replacing one of that name without a question;
// nothing when the source path is empty. An option text that Shift_JIS cannot hold is
// refused before any file is made; an I/O failure ends the conversion at that
// operation with an IoError, and a page that was there stays exactly as it was.
void writeTablePage(const ConversionInput& input);
void writeTextPage(const ConversionInput& input);
// The same, to destination.
void writeTablePage(const ConversionInput& input, const PageDestination& destination);
void writeTextPage(const ConversionInput& input, const PageDestination& destination);

// Throws the Error the page's writer would throw for an option text it cannot write,
// so that the options can be refused before any picture is read.
void checkTablePageOptions(const PageOptions& options);
void checkTextPageOptions(const PageOptions& options);

}  // namespace pixtile::conversion
