#include "conversion/page_writer.h"

#include <vector>

#include "platform/core/code_page.h"
#include "platform/core/text_file.h"

namespace pixtile::conversion {
namespace {

void writeBodyLine(TextFileWriter& page, std::string_view bgColor) {
  page.write("<BODY TEXT=black BGCOLOR=");
  page.write(bgColor);
  page.writeLine("><P><CENTER>");
}

// The x of each column's samples: the same in every row, so worked out once a page.
std::vector<std::int32_t> sampledColumns(const ConversionInput& input) {
  std::vector<std::int32_t> columns(static_cast<std::size_t>(input.grid.columns));
  for (std::int32_t column = 1; column <= input.grid.columns; ++column) {
    columns[static_cast<std::size_t>(column - 1)] =
        sampleX(column, input.grid, input.picture.width());
  }
  return columns;
}

}  // namespace

std::string pagePathFor(std::string_view sourcePath) {
  return std::string(sourcePath) + ".htm";
}

void writeTablePage(const ConversionInput& input) {
  if (input.sourcePath.empty()) {
    return;
  }
  const std::string bgColor = toShiftJis(input.options.bgColor, "BGCOLOR");
  const std::string cellSpacing = toShiftJis(input.options.cellSpacing, "CELLSPACING");
  const std::string cellSize = toShiftJis(input.options.cellSize, "TD HEIGHT/WIDTH");

  // Every cell line is the same but for its colour code.
  const std::string cellStart = "<TD WIDTH=" + cellSize + " HEIGHT=" + cellSize + " BGCOLOR=\"#";
  constexpr std::string_view cellEnd = "\"></TD>\r\n";

  TextFileWriter page(pagePathFor(input.sourcePath));
  page.writeLine("<HTML><HEAD><TITLE>BMP*TABLE*HTML</TITLE></HEAD>");
  writeBodyLine(page, bgColor);
  page.write("<TABLE CELLSPACING=");
  page.write(cellSpacing);
  page.writeLine(" CELLPADDING=0 BORDER=0>");
  const std::vector<std::int32_t> columns = sampledColumns(input);
  for (std::int32_t row = 1; row <= input.grid.rows; ++row) {
    const std::int32_t y = sampleY(row, input.grid, input.picture.height());
    page.writeLine("<TR>");
    for (const std::int32_t x : columns) {
      page.write(cellStart);
      page.write(colourCode(input.picture.pixel(x, y)));
      page.write(cellEnd);
    }
    page.writeLine("</TR>");
  }
  page.writeLine("</TABLE>");
  page.writeLine("</CENTER></BODY></HTML>");
  page.close();
}

void writeTextPage(const ConversionInput& input) {
  if (input.sourcePath.empty()) {
    return;
  }
  const std::string bgColor = toShiftJis(input.options.bgColor, "BGCOLOR");
  const std::string fontSize = toShiftJis(input.options.fontSize, "FONT SIZE");
  const std::string character = toShiftJis(input.options.character, "CHAR");

  // Every cell is the same but for its colour code.
  constexpr std::string_view cellStart = "<FONT COLOR=\"#";
  const std::string cellEnd = "\">" + character + "</FONT>";

  TextFileWriter page(pagePathFor(input.sourcePath));
  page.writeLine("<HTML><HEAD><TITLE>BMP*TEXT*HTML</TITLE></HEAD>");
  writeBodyLine(page, bgColor);
  page.write("<FONT SIZE=");
  page.write(fontSize);
  page.writeLine(">");
  const std::vector<std::int32_t> columns = sampledColumns(input);
  for (std::int32_t row = 1; row <= input.grid.rows; ++row) {
    const std::int32_t y = sampleY(row, input.grid, input.picture.height());
    for (const std::int32_t x : columns) {
      page.write(cellStart);
      page.write(colourCode(input.picture.pixel(x, y)));
      page.write(cellEnd);
    }
    page.writeLine("<BR>");
  }
  page.writeLine("</FONT></CENTER></BODY></HTML>");
  page.close();
}

}  // namespace pixtile::conversion
