#include "conversion/page_writer.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "conversion/compact_page.h"
#include "conversion/page_texts.h"
#include "conversion/text_output.h"
#include "core/css_colours.h"

namespace pixtile::conversion {
namespace {

// What tells the two pages apart. Every cell is the same but for its colour code, so
// the texts around the code are made once a page.
struct Layout {
  std::string_view title;
  std::string head;  // the line that opens the picture
  std::string_view rowStart;
  std::string cellStart;
  std::string cellEnd;
  std::string_view rowEnd;
  std::string_view tail;  // the lines that close the picture and the page
};

Layout layoutOf(PageKind kind, const PageTexts& texts) {
  if (kind == PageKind::table) {
    return {.title = "BMP*TABLE*HTML",
            .head = "<TABLE CELLSPACING=" + texts.opening + " CELLPADDING=0 BORDER=0>",
            .rowStart = "<TR>\r\n",
            .cellStart = "<TD WIDTH=" + texts.cell + " HEIGHT=" + texts.cell + " BGCOLOR=\"#",
            .cellEnd = "\"></TD>\r\n",
            .rowEnd = "</TR>\r\n",
            .tail = "</TABLE>\r\n</CENTER></BODY></HTML>\r\n"};
  }
  return {.title = "BMP*TEXT*HTML",
          .head = "<FONT SIZE=" + texts.opening + ">",
          .rowStart = "",
          .cellStart = "<FONT COLOR=\"#",
          .cellEnd = "\">" + texts.cell + "</FONT>",
          .rowEnd = "<BR>\r\n",
          .tail = "</FONT></CENTER></BODY></HTML>\r\n"};
}

// The rows of the standard page: one row of cells follows another, each cell carrying
// its sample's colour code.
void writeRows(const Layout& layout, const Samples& samples, TextOutput& page) {
  const std::string cell = layout.cellStart + "000000" + layout.cellEnd;
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    page.write(layout.rowStart);
    for (const Colour colour : samples.row(row)) {
      page.writeCell(cell, layout.cellStart.size(), colour);
    }
    page.write(layout.rowEnd);
  }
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

// The frame both forms share: the same first lines and the same last ones, the rows
// of cells between them.
void writePage(PageKind kind, const Samples& samples, const PageOptions& options, ByteSink& sink, PageForm form) {
  const PageTexts texts = pageTextsOf(kind, options);
  const Layout layout = layoutOf(kind, texts);
  // Each cell as it shows over the page's background; an opaque picture's as it is.
  std::optional<Samples> composited;
  const Samples& shown =
      samples.opaque() ? samples : composited.emplace(samples.over(backgroundColour(options.bgColor)));
  sink.begin();
  TextOutput page(sink);
  // The page names its character set: a browser opening it from disk has nothing else
  // to go by, and today's browsers no longer fall back to the system's code page.
  page.write("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\"><TITLE>");
  page.write(layout.title);
  page.writeLine("</TITLE></HEAD>");
  page.write("<BODY TEXT=black BGCOLOR=");
  page.write(texts.bgColor);
  page.writeLine("><P><CENTER>");
  page.writeLine(layout.head);
  if (form == PageForm::compact && compactRowsHold(kind, options)) {
    writeCompactRows(kind, shown, texts, page);
  } else {
    writeRows(layout, shown, page);
  }
  page.write(layout.tail);
  page.finish();
}

void checkPageOptions(PageKind kind, const PageOptions& options) { pageTextsOf(kind, options); }

}  // namespace pixtile::conversion
