#include "conversion/page_writer.h"

#include <stdexcept>
#include <utility>

#include "conversion/text_output.h"
#include "core/code_page.h"

namespace pixtile::conversion {
namespace {

// What tells the two pages apart. Every cell is the same but for its colour code, so
// the texts around the code are made once a page.
struct Layout {
  std::string_view title;
  std::string bgColor;
  std::string head;  // the line that opens the picture
  std::string_view rowStart;
  std::string cellStart;
  std::string cellEnd;
  std::string_view rowEnd;
  std::string_view tail;  // the lines that close the picture and the page
};

using Option = design::PageOption;

// An option as the user knows it, for the message that refuses its text: the window's
// label beside its control.
std::string_view knownAs(Option option) { return design::labelOf(option).shown(); }

// Each page's texts, its option texts encoded once; an option text that Shift_JIS
// cannot hold is refused here, before the page's file is made.
Layout tableLayout(const PageOptions& options) {
  const std::string cellSize = toShiftJis(options.cellSize, knownAs(Option::cellSize));
  return {.title = "BMP*TABLE*HTML",
          .bgColor = toShiftJis(options.bgColor, knownAs(Option::bgColor)),
          .head = "<TABLE CELLSPACING=" + toShiftJis(options.cellSpacing, knownAs(Option::cellSpacing)) +
                  " CELLPADDING=0 BORDER=0>",
          .rowStart = "<TR>\r\n",
          .cellStart = "<TD WIDTH=" + cellSize + " HEIGHT=" + cellSize + " BGCOLOR=\"#",
          .cellEnd = "\"></TD>\r\n",
          .rowEnd = "</TR>\r\n",
          .tail = "</TABLE>\r\n</CENTER></BODY></HTML>\r\n"};
}

Layout textLayout(const PageOptions& options) {
  return {.title = "BMP*TEXT*HTML",
          .bgColor = toShiftJis(options.bgColor, knownAs(Option::bgColor)),
          .head = "<FONT SIZE=" + toShiftJis(options.fontSize, knownAs(Option::fontSize)) + ">",
          .rowStart = "",
          .cellStart = "<FONT COLOR=\"#",
          .cellEnd = "\">" + toShiftJis(options.character, knownAs(Option::character)) + "</FONT>",
          .rowEnd = "<BR>\r\n",
          .tail = "</FONT></CENTER></BODY></HTML>\r\n"};
}

Layout layoutOf(PageKind kind, const PageOptions& options) {
  return kind == PageKind::table ? tableLayout(options) : textLayout(options);
}

}  // namespace

std::string& PageOptions::operator[](Option option) { return const_cast<std::string&>(std::as_const(*this)[option]); }

const std::string& PageOptions::operator[](Option option) const {
  switch (option) {
    case Option::bgColor: return bgColor;
    case Option::cellSpacing: return cellSpacing;
    case Option::cellSize: return cellSize;
    case Option::fontSize: return fontSize;
    case Option::character: return character;
  }
  throw std::logic_error("no such page option");
}

std::string pagePathFor(std::string_view sourcePath) { return std::string(sourcePath) + ".htm"; }

// The frame both pages share: one row of cells follows another, each cell carrying
// its sample's colour code.
void writePage(PageKind kind, const Samples& samples, const PageOptions& options, ByteSink& sink) {
  const Layout layout = layoutOf(kind, options);
  sink.begin();
  TextOutput page(sink);
  // The page names its character set: a browser opening it from disk has nothing else
  // to go by, and today's browsers no longer fall back to the system's code page.
  page.write("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\"><TITLE>");
  page.write(layout.title);
  page.writeLine("</TITLE></HEAD>");
  page.write("<BODY TEXT=black BGCOLOR=");
  page.write(layout.bgColor);
  page.writeLine("><P><CENTER>");
  page.writeLine(layout.head);
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    page.write(layout.rowStart);
    for (const Colour colour : samples.row(row)) {
      page.write(layout.cellStart);
      page.write(colourCode(colour));
      page.write(layout.cellEnd);
    }
    page.write(layout.rowEnd);
  }
  page.write(layout.tail);
  page.finish();
}

void checkPageOptions(PageKind kind, const PageOptions& options) { layoutOf(kind, options); }

}  // namespace pixtile::conversion
