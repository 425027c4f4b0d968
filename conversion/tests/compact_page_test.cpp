// The compact page's bytes: its form on small pictures, what it keeps of today's page,
// when it falls back to today's forms, the spans read back into the grid they came
// from, and the sink's protocol. That the compact page shows today's pixels is the
// browser and LibreOffice suites' (cli/tests/compact_page_browser_test.cpp).
#include <gtest/gtest.h>

#include <random>

#include "conversion/page_writer.h"
#include "conversion/sampling_grid.h"
#include "conversion/tests/test_pictures.h"
#include "core/error.h"
#include "testing/expect_throw.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

using pixtile::testing::crlfLines;

constexpr Colour kRed(0x000000FF);
constexpr Colour kBlue(0x00FF0000);
constexpr Colour kGreen(0x0000FF00);
const std::string kShiftJisCircle = "\x81\x9C";  // "●"
const std::string kTableTitleLine =
    "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
    "<TITLE>BMP*TABLE*HTML</TITLE></HEAD>";
const std::string kTextTitleLine =
    "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
    "<TITLE>BMP*TEXT*HTML</TITLE></HEAD>";
const std::string kBody = "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>";
const std::string kTable = "<TABLE CELLSPACING=2 CELLPADDING=0 BORDER=0>";
const std::string kTableAt0 = "<TABLE CELLSPACING=0 CELLPADDING=0 BORDER=0>";

// Records what a writer does with its sink.
class RecordingSink final : public ByteSink {
public:
  void begin() override { events.push_back("begin"); }
  void write(std::string_view bytes) override {
    events.push_back("write");
    writes.push_back(bytes.size());
    page.append(bytes);
  }
  void finish() override { events.push_back("finish"); }

  std::vector<std::string> events;
  std::vector<std::size_t> writes;
  std::string page;
};

std::string pageOf(PageKind kind, const TBitmap& picture, const PageOptions& options, PageForm form) {
  MemorySink sink;
  writePage(kind, Samples::fromBitmap(picture), options, sink, form);
  return sink.take();
}

std::string compactPage(PageKind kind, const TBitmap& picture, const PageOptions& options = {}) {
  return pageOf(kind, picture, options, PageForm::compact);
}

std::string todaysPage(PageKind kind, const TBitmap& picture, const PageOptions& options = {}) {
  return pageOf(kind, picture, options, PageForm::standard);
}

PageOptions withSpacing(std::string spacing, std::string size = "2") {
  PageOptions options;
  options.cellSpacing = std::move(spacing);
  options.cellSize = std::move(size);
  return options;
}

// A picture of w x h in which every pixel differs from every other.
TBitmap allDifferent(std::int32_t width, std::int32_t height) { return coordinates(width, height); }

TEST(CompactPageTest, TablePageWithTheDefaults) {
  EXPECT_EQ(
      compactPage(PageKind::table, pictureOf(2, 2, {kRed, kBlue, kGreen, kRed})),
      crlfLines({kTableTitleLine, kBody, kTable, "<TR><TD WIDTH=2 HEIGHT=2 BGCOLOR=FF0000><TD WIDTH=2 BGCOLOR=0000FF>",
                 "<TR><TD HEIGHT=2 BGCOLOR=00FF00><TD BGCOLOR=FF0000>", "</TABLE>", "</CENTER></BODY></HTML>"}));
}

TEST(CompactPageTest, TextPageWithTheDefaults) {
  EXPECT_EQ(compactPage(PageKind::text, pictureOf(2, 1, {kRed, kBlue})),
            crlfLines({kTextTitleLine, kBody, "<FONT SIZE=1>",
                       "<FONT COLOR=FF0000>" + kShiftJisCircle + "</FONT><FONT COLOR=0000FF>" + kShiftJisCircle +
                           "</FONT><BR>",
                       "</FONT></CENTER></BODY></HTML>"}));
}

TEST(CompactPageTest, CellsOfOneColourAtCellspacingZeroAreMergedIntoRectangles) {
  // R R B
  // R R G
  // B B G
  const TBitmap picture = pictureOf(3, 3, {kRed, kRed, kBlue, kRed, kRed, kGreen, kBlue, kBlue, kGreen});
  EXPECT_EQ(compactPage(PageKind::table, picture, withSpacing("0", "4")),
            crlfLines({kTableTitleLine, kBody, kTableAt0, "<COL SPAN=3 WIDTH=4>",
                       "<TR HEIGHT=4><TD COLSPAN=2 ROWSPAN=2 BGCOLOR=FF0000><TD BGCOLOR=0000FF>",
                       "<TR HEIGHT=4><TD ROWSPAN=2 BGCOLOR=00FF00>", "<TR HEIGHT=4><TD COLSPAN=2 BGCOLOR=0000FF>",
                       "</TABLE>", "</CENTER></BODY></HTML>"}));
}

// The lines around the picture are today's, whatever the texts, so that the page's
// kind and its option texts stand in it as they do in today's page.
TEST(CompactPageTest, KeepsTodaysLinesAroundThePicture) {
  const TBitmap picture = allDifferent(5, 4);
  for (const PageOptions& options :
       {PageOptions{}, withSpacing("0"), withSpacing("abc", ""), withSpacing("", "abc"),
        PageOptions{.bgColor = "", .fontSize = ""}, PageOptions{.bgColor = "#336699", .fontSize = "+2"},
        PageOptions{.bgColor = "ネイビー", .cellSpacing = "５", .cellSize = "ｱ", .character = "あい"}}) {
    for (const PageKind kind : {PageKind::table, PageKind::text}) {
      const std::string today = todaysPage(kind, picture, options);
      const std::string compact = compactPage(kind, picture, options);
      const auto headEnd = [](const std::string& page) {
        std::size_t at = 0;
        for (int line = 0; line < 3; ++line) {
          at = page.find("\r\n", at) + 2;
        }
        return at;
      };
      EXPECT_EQ(compact.substr(0, headEnd(compact)), today.substr(0, headEnd(today))) << options.bgColor;
      const std::string tail = kind == PageKind::table ? "\r\n</TABLE>\r\n</CENTER></BODY></HTML>\r\n"
                                                       : "<BR>\r\n</FONT></CENTER></BODY></HTML>\r\n";
      EXPECT_TRUE(compact.ends_with(tail) && today.ends_with(tail)) << options.bgColor;
    }
  }
}

// A text that can change how what follows it is read gets today's page, byte for
// byte: once the page around it is shorter, it could be read otherwise.
TEST(CompactPageTest, TextsThatChangeWhatFollowsThemGetTodaysPage) {
  const TBitmap picture = allDifferent(4, 3);
  for (const std::string& text :
       std::vector<std::string>{"\"", "'", "2 STYLE=\"x\"", "<B>", "2>", "&amp;", "`", "2\t3", std::string(1, '\0')}) {
    for (const auto& [name, kind, options] : {std::tuple{"BGCOLOR", PageKind::table, PageOptions{.bgColor = text}},
                                              {"BGCOLOR", PageKind::text, PageOptions{.bgColor = text}},
                                              {"CELLSPACING", PageKind::table, PageOptions{.cellSpacing = text}},
                                              {"TD HEIGHT/WIDTH", PageKind::table, PageOptions{.cellSize = text}},
                                              {"FONT SIZE", PageKind::text, PageOptions{.fontSize = text}},
                                              {"CHAR", PageKind::text, PageOptions{.character = text}}}) {
      EXPECT_EQ(compactPage(kind, picture, options), todaysPage(kind, picture, options)) << name << " " << text;
    }
  }
  // Texts the other page does not carry leave this one compact.
  EXPECT_NE(compactPage(PageKind::table, picture, {.character = "<"}),
            todaysPage(PageKind::table, picture, {.character = "<"}));
}

// A cell size that HTML would not read as one value on its own (an empty one takes the
// next attribute for its value) stands on every cell in today's order.
TEST(CompactPageTest, CellSizeThatIsNotOneValueGoesOnEveryCell) {
  const TBitmap picture = pictureOf(2, 2, {kRed, kBlue, kGreen, kRed});
  for (const std::string size : {"", "2 3", "2=3"}) {
    const std::string cell = "<TD WIDTH=" + size + " HEIGHT=" + size + " BGCOLOR=";
    EXPECT_EQ(compactPage(PageKind::table, picture, withSpacing("2", size)),
              crlfLines({kTableTitleLine, kBody, kTable, "<TR>" + cell + "FF0000>" + cell + "0000FF>",
                         "<TR>" + cell + "00FF00>" + cell + "FF0000>", "</TABLE>", "</CENTER></BODY></HTML>"}))
        << size;
  }
}

// Spans only where they were measured to hold: CELLSPACING exactly "0", a cell size of
// 1 to 999 written as a plain number.
TEST(CompactPageTest, SpansOnlyAtCellspacingZeroAndAPlainCellSize) {
  TBitmap picture;
  picture.setSize(8, 8);
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) {
      picture.setPixel(x, y, x < 4 ? kRed : kBlue);
    }
  }
  const auto spans = [&](const std::string& spacing, const std::string& size) {
    return compactPage(PageKind::table, picture, withSpacing(spacing, size)).find("ROWSPAN") != std::string::npos;
  };
  for (const std::string size : {"1", "2", "4", "10", "999"}) {
    EXPECT_TRUE(spans("0", size)) << size;
  }
  for (const std::string size : {"0", "01", "1000", "2.5", "50%", "abc", "", "２"}) {
    EXPECT_FALSE(spans("0", size)) << size;
  }
  for (const std::string spacing : {"00", "0 ", "+0", "2", "abc", ""}) {
    EXPECT_FALSE(spans(spacing, "2")) << spacing;
  }
}

// Where spans would not make the page smaller (no two neighbours alike, or a single
// cell) the page is written without them, as at any other spacing.
TEST(CompactPageTest, SpansOnlyWhereTheyMakeThePageSmaller) {
  for (const TBitmap& picture : {allDifferent(1, 1), allDifferent(2, 1)}) {
    const std::string atZero = compactPage(PageKind::table, picture, withSpacing("0"));
    std::string atTwo = compactPage(PageKind::table, picture, withSpacing("2"));
    atTwo.replace(atTwo.find("CELLSPACING=2"), 13, "CELLSPACING=0");
    EXPECT_EQ(atZero, atTwo);
  }
}

// Reads a span page's rows back into the grid the HTML table model makes of them: each
// cell takes the first free slot of its row and covers its rectangle.
std::vector<std::string> gridOfSpans(const std::string& page, const Grid& grid) {
  std::vector<std::string> slots(static_cast<std::size_t>(grid.columns * grid.rows));
  std::size_t at = 0;
  for (std::int32_t row = 0; row < grid.rows; ++row) {
    at = page.find("<TR HEIGHT=", at + 1);
    if (at == std::string::npos) {
      ADD_FAILURE() << "the page has " << row << " rows of " << grid.rows;
      break;
    }
    const std::size_t end = std::min(page.find("\r\n", at), page.size());
    std::int32_t column = 0;
    for (std::size_t cell = page.find("<TD", at); cell < end; cell = page.find("<TD", cell + 1)) {
      const std::string tag = page.substr(cell, page.find('>', cell) - cell);
      const auto number = [&](const std::string& name) {
        const std::size_t found = tag.find(name);
        return found == std::string::npos ? 1 : std::stoi(tag.substr(found + name.size()));
      };
      while (column < grid.columns && !slots[static_cast<std::size_t>(row * grid.columns + column)].empty()) {
        ++column;
      }
      const std::string colour = tag.substr(tag.find("BGCOLOR=") + 8, 6);
      for (std::int32_t y = row; y < row + number("ROWSPAN="); ++y) {
        for (std::int32_t x = column; x < column + number("COLSPAN="); ++x) {
          EXPECT_LT(x, grid.columns);
          EXPECT_LT(y, grid.rows);
          std::string& slot = slots[static_cast<std::size_t>(std::min(y, grid.rows - 1) * grid.columns +
                                                             std::min(x, grid.columns - 1))];
          EXPECT_TRUE(slot.empty()) << "two cells cover row " << y << ", column " << x;
          slot = colour;
        }
      }
    }
  }
  return slots;
}

// Every sample is covered once, by a cell of its colour, on pictures of blocks, stripes
// and scattered runs, each also scaled.
TEST(CompactPageTest, SpansCoverEverySampleOnceInItsColour) {
  std::mt19937 random(17);
  const std::vector<Colour> palette = {kRed, kBlue, kGreen};
  for (const auto& [width, height, block] :
       {std::tuple{80, 80, 5}, {80, 80, 1}, {33, 7, 3}, {1, 50, 4}, {160, 90, 9}}) {
    TBitmap picture;
    picture.setSize(width, height);
    std::vector<Colour> blocks(static_cast<std::size_t>((width / block + 1) * (height / block + 1)));
    for (Colour& colour : blocks) {
      colour = palette[random() % palette.size()];
    }
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        picture.setPixel(x, y, blocks[static_cast<std::size_t>((y / block) * (width / block + 1) + x / block)]);
      }
    }
    const Samples samples = Samples::fromBitmap(picture);
    MemorySink sink;
    writePage(PageKind::table, samples, withSpacing("0"), sink, PageForm::compact);
    const std::vector<std::string> slots = gridOfSpans(sink.bytes(), samples.grid());
    std::size_t wrong = 0;
    for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
      for (std::int32_t column = 0; column < samples.grid().columns; ++column) {
        wrong += slots[static_cast<std::size_t>(row * samples.grid().columns + column)] !=
                 colourCode(samples.row(row)[static_cast<std::size_t>(column)]);
      }
    }
    EXPECT_EQ(wrong, 0u) << width << " x " << height << " in blocks of " << block;
  }
}

TEST(CompactPageTest, TextsShiftJisCannotHoldAreRefusedAsWritePageRefusesThemBeforeTheSinkBegins) {
  const Samples samples = Samples::fromBitmap(allDifferent(2, 2));
  for (const auto& [kind, options] : {std::pair{PageKind::table, PageOptions{.cellSpacing = "😀"}},
                                      {PageKind::table, PageOptions{.bgColor = "😀", .cellSize = "\xFF"}},
                                      {PageKind::text, PageOptions{.fontSize = "😀", .character = "😀"}},
                                      {PageKind::text, PageOptions{.character = "\xC3"}}}) {
    std::string expected;
    try {
      checkPageOptions(kind, options);
    } catch (const Error& error) {
      expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    RecordingSink sink;
    EXPECT_THROW_MSG(writePage(kind, samples, options, sink, PageForm::compact), Error, expected);
    EXPECT_TRUE(sink.events.empty());
  }
}

// Begun once, the page in pieces of at most the buffer's 64 KiB and more, finished
// once.
TEST(CompactPageTest, WritesIntoTheSinkOnceBegunAndFinishesIt) {
  const Samples samples = Samples::fromBitmap(allDifferent(80, 80));
  RecordingSink sink;
  writePage(PageKind::text, samples, {}, sink, PageForm::compact);
  ASSERT_GE(sink.events.size(), 4u);
  EXPECT_EQ(sink.events.front(), "begin");
  EXPECT_EQ(sink.events.back(), "finish");
  EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "write"),
            static_cast<std::ptrdiff_t>(sink.events.size() - 2));
  EXPECT_LE(*std::max_element(sink.writes.begin(), sink.writes.end()), 64u * 1024u + 64u);
  MemorySink whole;
  writePage(PageKind::text, samples, {}, whole, PageForm::compact);
  EXPECT_EQ(sink.page, whole.bytes());
}

}  // namespace
}  // namespace pixtile::conversion
