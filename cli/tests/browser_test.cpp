// The pages in a real browser: headless Chromium renders what pixtile-convert wrote,
// and the screenshot must show every sample's colour in its place.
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

QRgb rgbOf(std::uint32_t colour) {
  return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour >> 16 & 0xFF));
}

std::string shown(QRgb rgb) {
  return QColor(rgb).name().toStdString();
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

TEST(BrowserTest, TablePageShowsEveryCellInItsSamplesColour) {
  const testing::TempDir dir;
  // 160 x 100 is scaled to a grid of 80 x 48; every sample gets a colour of its own.
  const auto colourAt = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(40 + 2 * y) << 8 | 0x990000u;
  };
  testing::writeBmpFile(dir.path() / "picture.bmp", {.width = 160, .height = 100},
                        [&](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
  const ConverterRun run = runConverter(dir.path(), {"--table", "--cellspacing", "0", "--size", "5", "picture.bmp"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const auto shot = chromiumScreenshot("file://" + dir.file("picture.bmp.htm"), kShotWidth, kShotHeight);
  if (!shot) {
    GTEST_SKIP() << "Chromium cannot start: " << chromiumUnavailableReason();
  }
  const conversion::Grid grid = conversion::gridOf(conversion::fitFrame(160, 100));
  const int cell = 5;
  const QRect area = pictureArea(*shot);
  ASSERT_EQ(area.size(), QSize(grid.columns * cell, grid.rows * cell)) << "the table is not 80 x 48 cells of 5 pixels";
  int wrong = 0;
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    for (std::int32_t column = 1; column <= grid.columns; ++column) {
      const QRgb expected =
          rgbOf(colourAt(conversion::sampleX(column, grid, 160), conversion::sampleY(row, grid, 100)));
      for (int dy = 0; dy < cell; ++dy) {
        for (int dx = 0; dx < cell; ++dx) {
          const QRgb seen = shot->pixel(area.left() + (column - 1) * cell + dx, area.top() + (row - 1) * cell + dy);
          if ((seen & 0xFFFFFF) != (expected & 0xFFFFFF) && wrong++ < 5) {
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
      if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        glyph.box |= QRect(x, y, 1, 1);
        ++glyph.pixels;
      }
    }
  }
  return glyph;
}

// A Japanese site serves its pages with the character set in the Content-Type, since
// the page itself names none: served so, "■" must show as one solid square per cell.
TEST(BrowserTest, TextPageServedAsShiftJisShowsOneSquarePerCell) {
  const testing::TempDir dir;
  const int columns = 6;
  const int rows = 4;
  const auto colourAt = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(0x30 + 0x28 * x) | static_cast<std::uint32_t>(0x40 + 0x30 * y) << 8 | 0xC00000u;
  };
  testing::writeBmpFile(dir.path() / "picture.bmp", {.width = columns, .height = rows},
                        [&](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
  const ConverterRun run = runConverter(dir.path(), {"--text", "--font-size", "7", "--char", "■", "picture.bmp"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const LocalHttpServer server(testing::readFile(dir.path() / "picture.bmp.htm"), "text/html; charset=Shift_JIS");
  const auto shot = chromiumScreenshot(server.url(), kShotWidth, kShotHeight);
  if (!shot) {
    GTEST_SKIP() << "Chromium cannot start: " << chromiumUnavailableReason();
  }
  std::vector<std::vector<Glyph>> glyphs(rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const Glyph glyph = glyphOf(*shot, rgbOf(colourAt(x, y)));
      ASSERT_GT(glyph.pixels, 0) << "no character in the colour of cell " << x << ", " << y;
      // A solid square fills its box; any other character, or several, would not.
      EXPECT_GE(glyph.box.width(), 20) << x << ", " << y;
      EXPECT_LE(std::abs(glyph.box.width() - glyph.box.height()), 2) << x << ", " << y;
      EXPECT_GE(glyph.pixels, glyph.box.width() * glyph.box.height() * 9 / 10) << x << ", " << y;
      glyphs[static_cast<std::size_t>(y)].push_back(glyph);
    }
  }
  // Rows one under the other, each with its cells left to right on one line.
  for (int y = 0; y < rows; ++y) {
    const auto& line = glyphs[static_cast<std::size_t>(y)];
    for (int x = 1; x < columns; ++x) {
      EXPECT_NEAR(line[x].centre().y(), line[0].centre().y(), 1.0) << x << ", " << y;
      EXPECT_GT(line[x].box.left(), line[x - 1].box.right()) << x << ", " << y;
    }
    if (y > 0) {
      EXPECT_GT(line[0].box.top(), glyphs[static_cast<std::size_t>(y - 1)][0].box.bottom()) << y;
    }
  }
}

}  // namespace
}  // namespace pixtile::cli
