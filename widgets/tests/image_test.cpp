/*
 * Checks that TImage stretches a TBitmap to its own size by showing, at each destination pixel,
 * the top-left source pixel of the span it covers. It also checks that the image keeps its own
 * copy of the picture without duplicating large pixel data, that a failed allocation in setPicture
 * leaves the old display untouched, and that an empty picture draws nothing over the parent. Each
 * picture comes from numberedPicture, so a pixel's colour names its source coordinates, and
 * grabbed widgets are compared against colours computed the same way.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <new>
#include <vector>

#include "bmp/bitmap.h"
#include "widgets/image.h"
#include "testing/failing_allocator.h"
#include "testing/qt_test_support.h"

namespace pixtile {
namespace {

// Every pixel of a picture in its own colour: red from x, green from y.
std::uint32_t colourAt(std::int32_t x, std::int32_t y) {
  // The low byte is x*40+10 and the next is y*40+10, so coordinates up to 6 stay within a byte;
  // the high byte is the same for every pixel. For x 2 and y 1 the two channels are 90 and 50.
  return 0x400000u | (static_cast<std::uint32_t>(y * 40 + 10) << 8) | static_cast<std::uint32_t>(x * 40 + 10);
}

TBitmap numberedPicture(std::int32_t width, std::int32_t height) {
  TBitmap picture;
  picture.setSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      picture.setPixel(x, y, Colour(colourAt(x, y)));
    }
  }
  return picture;
}

QColor qtColour(std::uint32_t colour) {
  // Reads the low byte as red, the next as green and the third as blue, the layout colourAt
  // builds.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

TEST(TImageTest, ShowsTheTopLeftPixelOfEachSpan) {
  // Each case lists the source index expected in each destination column and row. When 3 columns
  // stretch into 7, source column 0 fills three of them and columns 1 and 2 fill two each. When 5
  // columns shrink into 2, columns 0 and 2 are shown.
  const struct {
    QSize picture;
    QSize area;
    std::vector<int> columns;  // the source column shown in each destination column
    std::vector<int> rows;
  } cases[] = {
      {{3, 2}, {7, 5}, {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0, 1, 1}},
      {{5, 4}, {2, 3}, {0, 2}, {0, 1, 2}},
      {{4, 4}, {4, 4}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {{1, 3}, {3, 1}, {0, 0, 0}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture.width() << " x " << c.picture.height() << " in " << c.area.width()
                                      << " x " << c.area.height());
    // Once sized before the picture comes, once resized after it.
    TImage sizedFirst;
    sizedFirst.resize(c.area);
    sizedFirst.setPicture(numberedPicture(c.picture.width(), c.picture.height()));
    TImage resizedAfter;
    // Setting the picture at a larger size and then shrinking checks that the stretch is
    // recomputed on resize rather than kept from the first size.
    resizedAfter.resize(c.area + QSize(3, 2));
    resizedAfter.setPicture(numberedPicture(c.picture.width(), c.picture.height()));
    resizedAfter.resize(c.area);
    for (TImage* image : {&sizedFirst, &resizedAfter}) {
      const QImage shown = image->grab().toImage();
      // The grab must match the area exactly, so the index tables cover every pixel read below.
      ASSERT_EQ(shown.size(), c.area);
      for (int j = 0; j < c.area.height(); ++j) {
        for (int i = 0; i < c.area.width(); ++i) {
          EXPECT_EQ(
              shown.pixelColor(i, j).name(),
              qtColour(colourAt(c.columns[static_cast<std::size_t>(i)], c.rows[static_cast<std::size_t>(j)])).name())
              << "destination " << i << ", " << j;
        }
      }
    }
  }
}

TEST(TImageTest, KeepsItsOwnCopyOfThePicture) {
  TBitmap picture = numberedPicture(2, 2);
  TImage image;
  image.setPicture(picture);
  // Changing and resizing the caller's bitmap afterwards must leave the image's copy at 2 x 2 with
  // its original first pixel.
  picture.setPixel(0, 0, Colour(0x000000u));
  picture.setSize(1, 1);
  EXPECT_EQ(image.picture().width(), 2);
  EXPECT_EQ(image.picture().height(), 2);
  EXPECT_EQ(image.picture().pixel(0, 0).value(), colourAt(0, 0));
}

// The image's copy shares the caller's pixels, and its stretch is only the image's
// size: a large picture costs it no second copy.
TEST(TImageTest, HoldsALargePictureWithoutASecondCopy) {
  TBitmap picture;
  picture.setSize(2000, 1500);
  picture.setPixel(1999, 1499, Colour(0x123456u));
  TImage image;
  image.resize(77, 29);
  std::size_t bytes = 0;
  {
    // Only allocations made while the watch lives are counted, so this measures setPicture alone.
    const testing::AllocationWatch watch;
    image.setPicture(picture);
    bytes = watch.bytes();
  }
  // This limit is far below the pixel data of a 2000 x 1500 picture, which rules out a full copy
  // or a stretch at the picture's size.
  EXPECT_LT(bytes, 64u * 1024u);
  EXPECT_EQ(image.picture().pixel(1999, 1499).value(), 0x123456u);
}

// A new picture at a new size, with each allocation that showing it makes failing in
// turn: the image goes on showing what it showed, at its size, until one goes through.
TEST(TImageTest, OutOfMemoryKeepsWhatTheImageShows) {
  QWidget parent;
  testing::fillWith(parent, Qt::green, QSize(10, 8));
  TImage image(&parent);
  image.setGeometry(1, 1, 4, 3);
  image.setPicture(numberedPicture(2, 2));
  parent.show();
  const QImage before = parent.grab().toImage();
  const TBitmap next = numberedPicture(3, 2);
  std::size_t failing = 1;
  // Each pass makes allocation number failing throw, counting up from the first. The loop ends
  // once setPicture needs fewer allocations than that and completes.
  for (;; ++failing) {
    bool thrown = false;
    bool failed = false;
    {
      const testing::AllocationWatch watch(failing);
      try {
        image.setPicture(next, QSize(7, 5));
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      failed = watch.failed();
    }
    // A bad_alloc must escape exactly when the watch made one fail, never swallowed and never
    // raised without cause.
    ASSERT_EQ(thrown, failed) << "allocation " << failing << " failing";
    if (!failed) {
      break;
    }
    EXPECT_EQ(image.size(), QSize(4, 3)) << "allocation " << failing << " failing";
    EXPECT_EQ(image.picture().width(), 2) << "allocation " << failing << " failing";
    EXPECT_EQ(parent.grab().toImage(), before) << "allocation " << failing << " failing";
  }
  // At least the first allocation must have failed, so the failure path actually ran.
  EXPECT_GT(failing, 1u);
  EXPECT_EQ(image.size(), QSize(7, 5));
  const QImage shown = image.grab().toImage();
  // Destination (6, 4), the bottom-right corner of 7 x 5, must show source (2, 1), the
  // bottom-right corner of the 3 x 2 picture.
  EXPECT_EQ(shown.pixelColor(6, 4).name(), qtColour(colourAt(2, 1)).name());
}

TEST(TImageTest, AnEmptyPictureLetsTheParentShowThrough) {
  QWidget parent;
  testing::fillWith(parent, Qt::green, QSize(6, 4));
  TImage image(&parent);
  image.setGeometry(1, 1, 4, 2);
  image.setPicture(numberedPicture(2, 2));
  image.setPicture(TBitmap());
  const QImage shown = parent.grab().toImage();
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      // Every pixel, including the image's 4 x 2 area, must be the parent's green once the picture
      // is replaced by an empty bitmap.
      EXPECT_EQ(shown.pixelColor(x, y).name(), QColor(Qt::green).name()) << "pixel " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace pixtile
