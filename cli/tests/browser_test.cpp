// The pages in real browsers, opened from disk as a user opens them: Chromium and
// Firefox render what pixtile-convert wrote, and the screenshot must show every
// sample's colour in its place. A text page without its character set, as pages were
// written before, must be misread by the same check: the declaration is what makes the
// page right.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>

#include "cli/tests/browser.h"
#include "cli/tests/converter_run.h"
#include "conversion/sampling_grid.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

constexpr int kShotWidth = 800;
constexpr int kShotHeight = 600;

// Enough mismatches to tell what went wrong, not a screenful.
constexpr std::size_t kMismatchesShown = 5;

QRgb rgbOf(std::uint32_t colour) {
  return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
              static_cast<int>(colour >> 16 & 0xFF));
}

std::string shown(QRgb rgb) { return QColor(rgb).name().toStdString(); }

bool sameColour(QRgb a, QRgb b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// Every sample gets a colour of its own, which tells its place.
using ColourAt = std::uint32_t (*)(std::int32_t x, std::int32_t y);

std::uint32_t tableColour(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(40 + 2 * y) << 8 | 0x990000u;
}

std::uint32_t textColour(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(0x30 + 0x28 * x) | static_cast<std::uint32_t>(0x40 + 0x30 * y) << 8 | 0xC00000u;
}

class BrowserTest : public ::testing::TestWithParam<Browser> {
protected:
  // Converts a width x height picture coloured by colourAt with options and returns the
  // page's path.
  std::string convert(std::int32_t width, std::int32_t height, ColourAt colourAt, std::vector<std::string> options) {
    testing::writeBmpFile(dir.path() / "picture.bmp", {.width = width, .height = height},
                          [&](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
    options.push_back("picture.bmp");
    const ConverterRun run = runConverter(dir.path(), options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return dir.file("picture.bmp.htm");
  }

  // The page as the browser shows it from disk; none when the browser cannot start.
  std::optional<QImage> opened(const std::string& page) {
    return screenshot(GetParam(), "file://" + page, kShotWidth, kShotHeight);
  }

  testing::TempDir dir;
};

#define SKIP_WITHOUT_BROWSER(shot)                                                         \
  if (!(shot)) {                                                                           \
    GTEST_SKIP() << nameOf(GetParam()) << " cannot start: " << browserUnavailableReason(); \
  }

// The smallest rectangle holding every pixel unlike the page's black background.
QRect pictureArea(const QImage& shot) {
  QRect area;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if ((shot.pixel(x, y) & 0xFFFFFF) != 0) {
        area |= QRect(x, y, 1, 1);
      }
    }
  }
  return area;
}

TEST_P(BrowserTest, TablePageShowsEveryCellInItsSamplesColour) {
  // 160 x 100 is scaled to a grid of 80 x 48.
  const std::string page = convert(160, 100, tableColour, {"--table", "--cellspacing", "0", "--size", "5"});
  const auto shot = opened(page);
  SKIP_WITHOUT_BROWSER(shot);
  const conversion::Grid grid = conversion::gridFor(160, 100);
  const int cell = 5;
  const QRect area = pictureArea(*shot);
  ASSERT_EQ(area.size(), QSize(grid.columns * cell, grid.rows * cell)) << "the table is not 80 x 48 cells of 5 pixels";
  int wrong = 0;
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    for (std::int32_t column = 1; column <= grid.columns; ++column) {
      const QRgb expected =
          rgbOf(tableColour(conversion::sampleX(column, grid, 160), conversion::sampleY(row, grid, 100)));
      for (int dy = 0; dy < cell; ++dy) {
        for (int dx = 0; dx < cell; ++dx) {
          const QRgb seen = shot->pixel(area.left() + (column - 1) * cell + dx, area.top() + (row - 1) * cell + dy);
          if (!sameColour(seen, expected) && wrong++ < static_cast<int>(kMismatchesShown)) {
            ADD_FAILURE() << "row " << row << ", column " << column << ": " << shown(seen) << " instead of "
                          << shown(expected);
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Where one colour shows on the screenshot: its pixels' box and how many there are.
struct Glyph {
  QRect box;
  int pixels = 0;
  QPointF centre() const { return QRectF(box).center(); }
};

Glyph glyphOf(const QImage& shot, QRgb colour) {
  Glyph glyph;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (sameColour(shot.pixel(x, y), colour)) {
        glyph.box |= QRect(x, y, 1, 1);
        ++glyph.pixels;
      }
    }
  }
  return glyph;
}

constexpr int kTextColumns = 6;
constexpr int kTextRows = 4;

// Where the text page of a kTextColumns x kTextRows picture, written with "■" at FONT
// SIZE 7, is not what it must be: one solid square per cell in the cell's colour, the
// cells of a row left to right on one line, the rows one under the other. Empty when
// the page is right.
std::vector<std::string> textPageMismatches(const QImage& shot) {
  std::vector<std::string> mismatches;
  std::vector<std::vector<Glyph>> glyphs(kTextRows);
  for (int y = 0; y < kTextRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      const Glyph glyph = glyphOf(shot, rgbOf(textColour(x, y)));
      const std::string cell = "cell " + std::to_string(x) + ", " + std::to_string(y) + ": ";
      if (glyph.pixels == 0) {
        mismatches.push_back(cell + "nothing in its colour");
      } else if (glyph.box.width() < 20 || std::abs(glyph.box.width() - glyph.box.height()) > 2 ||
                 glyph.pixels < glyph.box.width() * glyph.box.height() * 9 / 10) {
        // A solid square fills its square box; any other character, or several, would not.
        mismatches.push_back(cell + "not one solid square but " + std::to_string(glyph.pixels) +
                             " pixels in a box of " + std::to_string(glyph.box.width()) + " x " +
                             std::to_string(glyph.box.height()));
      }
      glyphs[static_cast<std::size_t>(y)].push_back(glyph);
    }
  }
  if (!mismatches.empty()) {
    return mismatches;
  }
  for (int y = 0; y < kTextRows; ++y) {
    const auto& line = glyphs[static_cast<std::size_t>(y)];
    for (int x = 1; x < kTextColumns; ++x) {
      if (std::abs(line[x].centre().y() - line[0].centre().y()) > 1.0 ||
          line[x].box.left() <= line[x - 1].box.right()) {
        mismatches.push_back("cell " + std::to_string(x) + ", " + std::to_string(y) +
                             " is not right of the one before");
      }
    }
    if (y > 0 && line[0].box.top() <= glyphs[static_cast<std::size_t>(y - 1)][0].box.bottom()) {
      mismatches.push_back("row " + std::to_string(y) + " is not under the one before");
    }
  }
  return mismatches;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < std::min(lines.size(), kMismatchesShown); ++i) {
    text += "\n  " + lines[i];
  }
  return text;
}

TEST_P(BrowserTest, TextPageShowsOneSquarePerCellInItsColour) {
  const std::string page = convert(kTextColumns, kTextRows, textColour, {"--text", "--font-size", "7", "--char", "■"});
  const auto shot = opened(page);
  SKIP_WITHOUT_BROWSER(shot);
  const std::vector<std::string> mismatches = textPageMismatches(*shot);
  EXPECT_TRUE(mismatches.empty()) << joined(mismatches);
}

// The same page without the line that names its character set: the
// browser has to guess, guesses wrong, and the same check must say so.
TEST_P(BrowserTest, TextPageWithoutItsCharacterSetIsMisread) {
  const std::string page = convert(kTextColumns, kTextRows, textColour, {"--text", "--font-size", "7", "--char", "■"});
  const std::string declared = testing::readFile(page);
  const std::string firstLine =
      "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
      "<TITLE>BMP*TEXT*HTML</TITLE></HEAD>\r\n";
  ASSERT_EQ(declared.rfind(firstLine, 0), 0u);
  const std::string undeclared = dir.file("undeclared.htm");
  testing::writeFile(undeclared,
                     "<HTML><HEAD><TITLE>BMP*TEXT*HTML</TITLE></HEAD>\r\n" + declared.substr(firstLine.size()));
  const auto shot = opened(undeclared);
  SKIP_WITHOUT_BROWSER(shot);
  EXPECT_FALSE(textPageMismatches(*shot).empty()) << "the page without its character set shows right all the same";
}

INSTANTIATE_TEST_SUITE_P(, BrowserTest, ::testing::Values(Browser::chromium, Browser::firefox),
                         [](const ::testing::TestParamInfo<Browser>& test) { return nameOf(test.param); });

}  // namespace
}  // namespace pixtile::cli
