#include "conversion/compact_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/sampling_grid.h"
#include "core/code_page.h"

namespace pixtile::conversion {
namespace {

// The page goes to the sink a buffer at a time: the largest compact page is some
// 180 KB, and a sink may write each piece it is given as it comes.
constexpr std::size_t kBufferSize = 64 * 1024;

class PageBytes {
public:
  // The buffer is left as it comes: every byte is written before it is read.
  explicit PageBytes(ByteSink& sink) : sink_(sink), buffer_(new char[kBufferSize]) {}

  void add(std::string_view text) {
    while (text.size() > kBufferSize - used_) {
      const std::size_t part = kBufferSize - used_;
      std::memcpy(buffer_.get() + used_, text.data(), part);
      used_ = kBufferSize;
      flush();
      text.remove_prefix(part);
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // A cell: its text with the colour code RRGGBB, as colourCode writes it
  // (sampling_grid.h), at codeAt in place of six placeholders. A page has up to 6,400
  // cells, each one copy and six digits straight into the buffer.
  void addCell(std::string_view cell, std::size_t codeAt, Colour colour) {
    if (cell.size() > kBufferSize - used_) {
      addCellAfterFlush(cell, codeAt, colour);
      return;
    }
    char* out = buffer_.get() + used_;
    std::memcpy(out, cell.data(), cell.size());
    writeCode(colour, out + codeAt);
    used_ += cell.size();
  }

  void addNumber(std::int32_t number) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    add(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }

  void finish() {
    flush();
    sink_.finish();
  }

private:
  static void writeCode(Colour colour, char* out) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const std::array<std::uint8_t, 3> parts = {colour.red(), colour.green(), colour.blue()};
    for (const std::uint8_t part : parts) {
      *out++ = kDigits[part >> 4];
      *out++ = kDigits[part & 0xF];
    }
  }

  void addCellAfterFlush(std::string_view cell, std::size_t codeAt, Colour colour) {
    flush();
    std::string code(6, '0');
    writeCode(colour, code.data());
    add(cell.substr(0, codeAt));
    add(code);
    add(cell.substr(codeAt + code.size()));
  }

  void flush() {
    sink_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// The option texts a page carries, in Shift_JIS, encoded in the order writePage
// encodes them, so that a page with two texts it cannot hold is refused for the same
// one.
struct Texts {
  std::string bgColor;
  std::string opening;  // the text in the line that opens the picture: CELLSPACING or FONT SIZE
  std::string cell;     // TD HEIGHT/WIDTH or CHAR
};

Texts textsOf(PageKind kind, const PageOptions& options) {
  Texts texts;
  if (kind == PageKind::table) {
    texts.cell = toShiftJis(options.cellSize, "TD HEIGHT/WIDTH");
    texts.bgColor = toShiftJis(options.bgColor, "BGCOLOR");
    texts.opening = toShiftJis(options.cellSpacing, "CELLSPACING");
  } else {
    texts.bgColor = toShiftJis(options.bgColor, "BGCOLOR");
    texts.opening = toShiftJis(options.fontSize, "FONT SIZE");
    texts.cell = toShiftJis(options.character, "CHAR");
  }
  return texts;
}

// A text that may end the value or the tag it stands in, begin a quoted value, a tag or
// a character reference, or that an older reader may take for a quote: what follows it
// could then be read otherwise once the page around it is shorter.
bool changesWhatFollows(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '`';
  });
}

bool carriesTextThatChangesWhatFollows(PageKind kind, const PageOptions& options) {
  const std::string_view opening = kind == PageKind::table ? options.cellSpacing : options.fontSize;
  const std::string_view cell = kind == PageKind::table ? options.cellSize : options.character;
  return changesWhatFollows(options.bgColor) || changesWhatFollows(opening) || changesWhatFollows(cell);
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

// Today's rows, for a page that carries a text that changes what follows it.
RowForm todaysRows(PageKind kind, const Texts& texts) {
  if (kind == PageKind::table) {
    return sameCells("<TR>\r\n", "<TD WIDTH=" + texts.cell + " HEIGHT=" + texts.cell + " BGCOLOR=\"#", "\"></TD>\r\n",
                     "</TR>\r\n");
  }
  return sameCells("", "<FONT COLOR=\"#", "\">" + texts.cell + "</FONT>", "<BR>\r\n");
}

RowForm compactRows(PageKind kind, const Texts& texts) {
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

// A cell's text with six placeholders where its colour code goes.
std::string cellText(std::string_view start, std::string_view end) {
  return std::string(start) + "000000" + std::string(end);
}

void writeRows(const RowForm& form, const Samples& samples, PageBytes& page) {
  std::array<std::array<std::string, 2>, 2> cells;
  for (std::size_t firstRow = 0; firstRow < 2; ++firstRow) {
    for (std::size_t firstColumn = 0; firstColumn < 2; ++firstColumn) {
      cells[firstRow][firstColumn] = cellText(form.cellStart[firstRow][firstColumn], form.cellEnd);
    }
  }
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    page.add(form.rowStart);
    const std::size_t firstRow = row == 0 ? 1 : 0;
    std::size_t firstColumn = 1;
    for (const Colour colour : samples.row(row)) {
      page.addCell(cells[firstRow][firstColumn], form.cellStart[firstRow][firstColumn].size(), colour);
      firstColumn = 0;
    }
    page.add(form.rowEnd);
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

// Rectangles of one colour that cover the grid, in grid order: from each cell no
// earlier rectangle covers, as far right as the colour goes, then as far down as that
// whole run of cells does. A cell below the run cannot be covered yet: a rectangle
// begun above would cover the run's cell too, and none has begun below.
std::vector<Span> spansOf(const Samples& samples) {
  const Grid& grid = samples.grid();
  const auto columns = static_cast<std::size_t>(grid.columns);
  std::vector<Span> spans(columns * static_cast<std::size_t>(grid.rows));
  // For each column, the first row below the rectangles that cover it so far.
  std::vector<std::int32_t> coveredUntil(columns, 0);
  std::vector<std::span<const Colour>> rows;
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    rows.push_back(samples.row(row));
  }
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    const auto colours = rows[static_cast<std::size_t>(row)];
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
        const auto below = rows[static_cast<std::size_t>(row + height)].subspan(column, width);
        if (!std::all_of(below.begin(), below.end(), [&](Colour other) { return other == colour; })) {
          break;
        }
        ++height;
      }
      std::fill_n(coveredUntil.begin() + static_cast<std::ptrdiff_t>(column), width, row + height);
      spans[static_cast<std::size_t>(row) * columns + column] = {.columns = static_cast<std::uint16_t>(width),
                                                                 .rows = static_cast<std::uint16_t>(height)};
    }
  }
  return spans;
}

std::size_t digitsOf(std::int32_t number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

constexpr std::string_view kSpanCell = "<TD";
constexpr std::string_view kColspan = " COLSPAN=";
constexpr std::string_view kRowspan = " ROWSPAN=";
constexpr std::string_view kSpanColour = " BGCOLOR=";
constexpr std::string_view kSingleCell = "<TD BGCOLOR=000000>";

// The bytes of the span form's COL line and rows, without writing them.
std::size_t spanBytes(const std::vector<Span>& spans, const Grid& grid, std::string_view size) {
  std::size_t bytes = std::string_view("<COL SPAN= WIDTH=>\r\n").size() + digitsOf(grid.columns) + size.size();
  bytes += static_cast<std::size_t>(grid.rows) * (std::string_view("<TR HEIGHT=>\r\n").size() + size.size());
  for (const Span& span : spans) {
    if (span.columns == 0) {
      continue;
    }
    bytes += kSpanCell.size() + kSpanColour.size() + 6 + 1;
    if (span.columns > 1) {
      bytes += kColspan.size() + digitsOf(span.columns);
    }
    if (span.rows > 1) {
      bytes += kRowspan.size() + digitsOf(span.rows);
    }
  }
  return bytes;
}

void writeSpans(const std::vector<Span>& spans, const Samples& samples, std::string_view size, PageBytes& page) {
  const Grid& grid = samples.grid();
  page.add("<COL SPAN=");
  page.addNumber(grid.columns);
  page.add(" WIDTH=");
  page.add(size);
  page.add(">\r\n");
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    page.add("<TR HEIGHT=");
    page.add(size);
    page.add(">");
    const auto colours = samples.row(row);
    for (std::int32_t column = 0; column < grid.columns; ++column) {
      const Span& span = spans[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns) +
                               static_cast<std::size_t>(column)];
      if (span.columns == 0) {
        continue;
      }
      const Colour colour = colours[static_cast<std::size_t>(column)];
      if (span.columns == 1 && span.rows == 1) {
        page.addCell(kSingleCell, kSingleCell.size() - 7, colour);
        continue;
      }
      std::string cell(kSpanCell);
      if (span.columns > 1) {
        cell.append(kColspan).append(std::to_string(span.columns));
      }
      if (span.rows > 1) {
        cell.append(kRowspan).append(std::to_string(span.rows));
      }
      cell.append(kSpanColour);
      const std::size_t codeAt = cell.size();
      cell.append("000000>");
      page.addCell(cell, codeAt, colour);
    }
    page.add("\r\n");
  }
}

}  // namespace

void writeCompactPage(PageKind kind, const Samples& samples, const PageOptions& options, ByteSink& sink) {
  const Texts texts = textsOf(kind, options);
  const bool todays = carriesTextThatChangesWhatFollows(kind, options);
  const RowForm rows = todays ? todaysRows(kind, texts) : compactRows(kind, texts);
  const Grid& grid = samples.grid();
  std::vector<Span> spans;
  if (!todays && kind == PageKind::table && texts.opening == "0" && isSpanSize(texts.cell) && grid.columns > 0 &&
      grid.rows > 0) {
    spans = spansOf(samples);
    if (spanBytes(spans, grid, texts.cell) >= rowsBytes(rows, grid)) {
      spans.clear();
    }
  }

  sink.begin();
  PageBytes page(sink);
  page.add("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\"><TITLE>");
  page.add(kind == PageKind::table ? "BMP*TABLE*HTML" : "BMP*TEXT*HTML");
  page.add("</TITLE></HEAD>\r\n<BODY TEXT=black BGCOLOR=");
  page.add(texts.bgColor);
  page.add("><P><CENTER>\r\n");
  if (kind == PageKind::table) {
    page.add("<TABLE CELLSPACING=");
    page.add(texts.opening);
    page.add(" CELLPADDING=0 BORDER=0>\r\n");
  } else {
    page.add("<FONT SIZE=");
    page.add(texts.opening);
    page.add(">\r\n");
  }
  if (spans.empty()) {
    writeRows(rows, samples, page);
  } else {
    writeSpans(spans, samples, texts.cell, page);
  }
  page.add(kind == PageKind::table ? "</TABLE>\r\n</CENTER></BODY></HTML>\r\n" : "</FONT></CENTER></BODY></HTML>\r\n");
  page.finish();
}

}  // namespace pixtile::conversion
