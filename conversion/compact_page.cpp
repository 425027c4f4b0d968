#include "conversion/compact_page.h"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/sampling_grid.h"

namespace pixtile::conversion {
namespace {

// A text that may end the value or the tag it stands in, begin a quoted value, a tag or
// a character reference, or that an older reader may take for a quote: what follows it
// could then be read otherwise once the page around it is shorter.
bool changesWhatFollows(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '`';
  });
}

// A cell size that HTML reads as one attribute's value whatever stands after it: not
// empty (an empty value takes the next attribute for its own) and without a space or
// an "=" (which would add attributes of the size's own).
bool isOneValue(std::string_view text) { return !text.empty() && text.find_first_of(" =") == std::string_view::npos; }

// The cell sizes that spans are measured to hold for: 1 to 999 pixels.
bool isSpanSize(std::string_view text) {
  return !text.empty() && text.size() <= 3 && text.front() != '0' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The texts of the rows of a page without spans. A cell's opening text depends on
// whether it is in the first row and in the first column: cellStart[firstRow][firstColumn].
struct RowForm {
  std::string_view rowStart;
  std::array<std::array<std::string, 2>, 2> cellStart;
  std::string cellEnd;
  std::string_view rowEnd;
};

RowForm sameCells(std::string_view rowStart, const std::string& cellStart, std::string cellEnd,
                  std::string_view rowEnd) {
  return {.rowStart = rowStart,
          .cellStart = {{{cellStart, cellStart}, {cellStart, cellStart}}},
          .cellEnd = std::move(cellEnd),
          .rowEnd = rowEnd};
}

RowForm compactRows(PageKind kind, const PageTexts& texts) {
  if (kind == PageKind::text) {
    return sameCells("", "<FONT COLOR=", ">" + texts.cell + "</FONT>", "<BR>\r\n");
  }
  const std::string width = " WIDTH=" + texts.cell;
  const std::string height = " HEIGHT=" + texts.cell;
  if (!isOneValue(texts.cell)) {
    return sameCells("<TR>", "<TD" + width + height + " BGCOLOR=", ">", "\r\n");
  }
  return {.rowStart = "<TR>",
          .cellStart = {{{"<TD BGCOLOR=", "<TD" + height + " BGCOLOR="},
                         {"<TD" + width + " BGCOLOR=", "<TD" + width + height + " BGCOLOR="}}},
          .cellEnd = ">",
          .rowEnd = "\r\n"};
}

void writeRows(const RowForm& form, const Samples& samples, TextOutput& page) {
  std::array<std::array<std::string, 2>, 2> cells;
  for (std::size_t firstRow = 0; firstRow < 2; ++firstRow) {
    for (std::size_t firstColumn = 0; firstColumn < 2; ++firstColumn) {
      cells[firstRow][firstColumn] = form.cellStart[firstRow][firstColumn] + "000000" + form.cellEnd;
    }
  }
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    page.write(form.rowStart);
    const std::size_t firstRow = row == 0 ? 1 : 0;
    std::size_t firstColumn = 1;
    for (const Colour colour : samples.row(row)) {
      page.writeCell(cells[firstRow][firstColumn], form.cellStart[firstRow][firstColumn].size(), colour);
      firstColumn = 0;
    }
    page.write(form.rowEnd);
  }
}

std::size_t rowsBytes(const RowForm& form, const Grid& grid) {
  std::size_t bytes = static_cast<std::size_t>(grid.rows) * (form.rowStart.size() + form.rowEnd.size());
  if (grid.columns == 0 || grid.rows == 0) {
    return bytes;
  }
  const auto rows = static_cast<std::size_t>(grid.rows);
  const auto columns = static_cast<std::size_t>(grid.columns);
  const auto& first = form.cellStart[1];
  const auto& other = form.cellStart[0];
  bytes += first[1].size() + (columns - 1) * first[0].size();
  bytes += (rows - 1) * (other[1].size() + (columns - 1) * other[0].size());
  return bytes + rows * columns * (6 + form.cellEnd.size());
}

// A rectangle of cells of one colour, written as one cell at its top-left corner.
struct Span {
  std::uint16_t columns = 0;  // 0: inside a rectangle begun above or to the left
  std::uint16_t rows = 0;
};

std::size_t digitsOf(std::int32_t number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

constexpr std::string_view kSpanCell = "<TD";
constexpr std::string_view kColspan = " COLSPAN=";
constexpr std::string_view kRowspan = " ROWSPAN=";
constexpr std::string_view kSpanColour = " BGCOLOR=";
constexpr std::string_view kSingleCell = "<TD BGCOLOR=000000>";
constexpr std::string_view kSpanColourCell = " BGCOLOR=000000>";

// The bytes of one span's cell.
std::size_t spanCellBytes(const Span& span) {
  std::size_t bytes = kSpanCell.size() + kSpanColour.size() + 6 + 1;
  if (span.columns > 1) {
    bytes += kColspan.size() + digitsOf(span.columns);
  }
  if (span.rows > 1) {
    bytes += kRowspan.size() + digitsOf(span.rows);
  }
  return bytes;
}

// Rectangles of one colour that cover the grid, in grid order: from each cell no
// earlier rectangle covers, as far right as the colour goes, then as far down as that
// whole run of cells does. A cell below the run cannot be covered yet: a rectangle
// begun above would cover the run's cell too, and none has begun below. None when the
// span form would take budget bytes or more: the work stops as soon as it would.
std::optional<std::vector<Span>> spansWithin(const Samples& samples, std::string_view size, std::size_t budget) {
  const Grid& grid = samples.grid();
  const auto columns = static_cast<std::size_t>(grid.columns);
  std::size_t bytes = std::string_view("<COL SPAN= WIDTH=>\r\n").size() + digitsOf(grid.columns) + size.size() +
                      static_cast<std::size_t>(grid.rows) * (std::string_view("<TR HEIGHT=>\r\n").size() + size.size());
  // A rectangle of n cells holds at least n - 1 pairs of neighbours of one colour, so
  // there are at least as many rectangles as cells less such pairs: a picture with few
  // of them (noise, a photo) is known not to gain before any rectangle is looked for.
  std::size_t alike = 0;
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    const Colour* const colours = samples.row(row).data();
    const Colour* const above = row > 0 ? samples.row(row - 1).data() : nullptr;
    for (std::size_t column = 1; column < columns; ++column) {
      alike += colours[column] == colours[column - 1] ? 1 : 0;
    }
    for (std::size_t column = 0; above != nullptr && column < columns; ++column) {
      alike += colours[column] == above[column] ? 1 : 0;
    }
  }
  const std::size_t cells = columns * static_cast<std::size_t>(grid.rows);
  if (alike < cells && bytes + (cells - alike) * spanCellBytes({.columns = 1, .rows = 1}) >= budget) {
    return std::nullopt;
  }
  std::vector<Span> spans(cells);
  // For each column, the first row below the rectangles that cover it so far.
  std::vector<std::int32_t> coveredUntil(columns, 0);
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    const Colour* const colours = samples.row(row).data();
    for (std::size_t column = 0; column < columns; ++column) {
      if (coveredUntil[column] > row) {
        continue;
      }
      const Colour colour = colours[column];
      std::size_t width = 1;
      while (column + width < columns && coveredUntil[column + width] <= row && colours[column + width] == colour) {
        ++width;
      }
      std::int32_t height = 1;
      while (row + height < grid.rows) {
        const Colour* const below = samples.row(row + height).data() + column;
        if (!std::all_of(below, below + width, [&](Colour other) { return other == colour; })) {
          break;
        }
        ++height;
      }
      std::fill_n(coveredUntil.begin() + static_cast<std::ptrdiff_t>(column), width, row + height);
      const Span span{.columns = static_cast<std::uint16_t>(width), .rows = static_cast<std::uint16_t>(height)};
      spans[static_cast<std::size_t>(row) * columns + column] = span;
      bytes += spanCellBytes(span);
      if (bytes >= budget) {
        return std::nullopt;
      }
    }
  }
  return spans;
}

void writeSpans(const std::vector<Span>& spans, const Samples& samples, std::string_view size, TextOutput& page) {
  const Grid& grid = samples.grid();
  page.write("<COL SPAN=" + std::to_string(grid.columns) + " WIDTH=");
  page.write(size);
  page.writeLine(">");
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    page.write("<TR HEIGHT=");
    page.write(size);
    page.write(">");
    const auto colours = samples.row(row);
    for (std::int32_t column = 0; column < grid.columns; ++column) {
      const Span& span = spans[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns) +
                               static_cast<std::size_t>(column)];
      if (span.columns == 0) {
        continue;
      }
      const Colour colour = colours[static_cast<std::size_t>(column)];
      if (span.columns == 1 && span.rows == 1) {
        page.writeCell(kSingleCell, kSingleCell.size() - 7, colour);
        continue;
      }
      page.write(kSpanCell);
      if (span.columns > 1) {
        page.write(kColspan);
        page.write(std::to_string(span.columns));
      }
      if (span.rows > 1) {
        page.write(kRowspan);
        page.write(std::to_string(span.rows));
      }
      page.writeCell(kSpanColourCell, kSpanColour.size(), colour);
    }
    page.endLine();
  }
}

}  // namespace

bool compactRowsHold(PageKind kind, const PageOptions& options) {
  const std::string_view opening = kind == PageKind::table ? options.cellSpacing : options.fontSize;
  const std::string_view cell = kind == PageKind::table ? options.cellSize : options.character;
  return !changesWhatFollows(options.bgColor) && !changesWhatFollows(opening) && !changesWhatFollows(cell);
}

void writeCompactRows(PageKind kind, const Samples& samples, const PageTexts& texts, TextOutput& page) {
  const RowForm rows = compactRows(kind, texts);
  const Grid& grid = samples.grid();
  if (kind == PageKind::table && texts.opening == "0" && isSpanSize(texts.cell) && grid.columns > 0 && grid.rows > 0) {
    // Spans where they save at least a hundredth of the rows: a picture whose rectangles
    // could save less (noise, a photo) is written in rows at once, the page within a
    // hundredth of its smallest form, and no slower to write than the standard page.
    const std::size_t rowsForm = rowsBytes(rows, grid);
    if (const auto spans = spansWithin(samples, texts.cell, rowsForm - rowsForm / 100)) {
      writeSpans(*spans, samples, texts.cell, page);
      return;
    }
  }
  writeRows(rows, samples, page);
}

}  // namespace pixtile::conversion
