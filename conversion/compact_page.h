// The compact page's rows: the picture that the standard page of the same kind shows
// from the same samples and options, in a fraction of its bytes, by rules that were
// measured to show the very same pixels in Chromium, Firefox and LibreOffice Writer
// (spans: in the two browsers only). writePage (page_writer.h) writes them, in the
// frame both forms share, for PageForm::compact.
//
//   (page kind, Samples, the encoded texts) --writeCompactRows--> TextOutput
//
// What stays as the standard page has it: Shift_JIS and CR LF; the first line, with its
// character set and the title that names the page's kind; the body line and the line
// that opens the picture, with the option texts exactly where the standard page puts them;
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
// "`" or a control character) gets the standard page, whole; a cell size that is not
// one value (empty, or with a space or "=") goes on every cell, as on the standard page.
#pragma once

#include "conversion/page_texts.h"
#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "conversion/text_output.h"

namespace pixtile::conversion {

// Whether the compact rows show the same as the standard ones for these option texts:
// not where a text the page of that kind writes can change what follows it.
bool compactRowsHold(PageKind kind, const PageOptions& options);

// The rows of the compact page, between the line that opens the picture and the lines
// that close it.
void writeCompactRows(PageKind kind, const Samples& samples, const PageTexts& texts, TextOutput& page);

}  // namespace pixtile::conversion
