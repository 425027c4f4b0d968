#include "conversion/compact_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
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
  explicit PageBytes(ByteSink& sink) : sink_(sink) { bytes_.reserve(kBufferSize); }

  void add(std::string_view text) {
    bytes_.append(text);
    if (bytes_.size() >= kBufferSize) {
      sink_.write(bytes_);
      bytes_.clear();
    }
  }

  void addNumber(std::int32_t number) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    add(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }

  void finish() {
    sink_.write(bytes_);
    sink_.finish();
  }

private:
  ByteSink& sink_;
  std::string bytes_;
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

void writeRows(const RowForm& form, const Samples& samples, PageBytes& page) {
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    page.add(form.rowStart);
    const auto& starts = form.cellStart[row == 0 ? 1 : 0];
    bool firstColumn = true;
    for (const Colour colour : samples.row(row)) {
      page.add(starts[firstColumn ? 1 : 0]);
      page.add(colourCode(colour));
      page.add(form.cellEnd);
      firstColumn = false;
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
  std::int32_t columns = 0;  // 0: inside a rectangle begun above or to the left
  std::int32_t rows = 0;
};

// Rectangles of one colour that cover the grid, grid order: from each cell no earlier
// rectangle covers, as far right as the colour goes, then as far down as that whole
// run of cells does.
std::vector<Span> spansOf(const Samples& samples) {
  const Grid& grid = samples.grid();
  const auto columns = static_cast<std::size_t>(grid.columns);
  std::vector<Span> spans(columns * static_cast<std::size_t>(grid.rows));
  std::vector<bool> covered(spans.size());
  const auto at = [&](std::int32_t row, std::int32_t column) {
    return static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
  };
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    const auto colours = samples.row(row);
    for (std::int32_t column = 0; column < grid.columns; ++column) {
      if (covered[at(row, column)]) {
        continue;
      }
      const Colour colour = colours[static_cast<std::size_t>(column)];
      std::int32_t width = 1;
      while (column + width < grid.columns && !covered[at(row, column + width)] &&
             colours[static_cast<std::size_t>(column + width)] == colour) {
        ++width;
      }
      std::int32_t height = 1;
      for (; row + height < grid.rows; ++height) {
        const auto below = samples.row(row + height);
        bool same = true;
        for (std::int32_t x = column; same && x < column + width; ++x) {
          same = !covered[at(row + height, x)] && below[static_cast<std::size_t>(x)] == colour;
        }
        if (!same) {
          break;
        }
      }
      for (std::int32_t y = row; y < row + height; ++y) {
        for (std::int32_t x = column; x < column + width; ++x) {
          covered[at(y, x)] = true;
        }
      }
      spans[at(row, column)] = {.columns = width, .rows = height};
    }
  }
  return spans;
}

std::size_t digitsOf(std::int32_t number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }

constexpr std::string_view kSpanCell = "<TD";
constexpr std::string_view kColspan = " COLSPAN=";
constexpr std::string_view kRowspan = " ROWSPAN=";
constexpr std::string_view kSpanColour = " BGCOLOR=";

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
      page.add(kSpanCell);
      if (span.columns > 1) {
        page.add(kColspan);
        page.addNumber(span.columns);
      }
      if (span.rows > 1) {
        page.add(kRowspan);
        page.addNumber(span.rows);
      }
      page.add(kSpanColour);
      page.add(colourCode(colours[static_cast<std::size_t>(column)]));
      page.add(">");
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
