// The compact page: the picture that writePage's page of the same kind shows from the
// same samples and options, in a fraction of its bytes, by rules that were measured to
// show the very same pixels in Chromium, Firefox and LibreOffice Writer (spans: in the
// two browsers only).
//
//   (page kind, Samples, PageOptions) --writeCompactPage--> ByteSink: begin, write...,
//                                                           finish
//
// What stays as today's page has it: Shift_JIS and CR LF; the first line, with its
// character set and the title that names the page's kind; the body line and the line
// that opens the picture, with the option texts exactly where today's page puts them;
// the closing lines, so that a page pasted into a mail or a post closes its table
// before what follows. What goes:
//   both pages  the colour codes' quotes and their "#" (HTML and LibreOffice read six
//               hexadecimal digits as the same colour);
//   table page  </TD> and </TR>, which HTML implies; a line for each cell (a row is
//               one line); the cell size on every cell: WIDTH on the first row's
//               cells and HEIGHT on the first column's, which size their whole column
//               and row. At CELLSPACING "0" and a cell size of 1 to 999, where it
//               makes the page smaller, runs of one colour are merged into rectangles
//               (COLSPAN and ROWSPAN), the columns' width given once by a COL and each
//               row's height by its TR: for browsers, since LibreOffice lays long
//               spans out otherwise.
// The text page keeps one FONT for each character, each closed: one FONT around a run
// of one colour moves Chromium's glyphs by fractions of a pixel, and unclosed FONTs
// nest thousands deep, which Chromium never finishes loading.
//
// An option text that can change how what follows it is read (a quote, "<", ">", "&",
// "`" or a control character) gets today's page, whole; a cell size that is not one
// value (empty, or with a space or "=") goes on every cell, as today.
#pragma once

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/byte_sink.h"

namespace pixtile::conversion {

// Writes the compact page of that kind into sink. An option text that Shift_JIS
// cannot hold is refused as writePage refuses it, with the same Error, before the
// sink is begun.
void writeCompactPage(PageKind kind, const Samples& samples, const PageOptions& options, ByteSink& sink);

}  // namespace pixtile::conversion
