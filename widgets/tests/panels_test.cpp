/*
 * Checks TPanel and TBevel by grabbing them and comparing each pixel with a character map whose
 * colours come from the widget's palette. It also checks that TPanel's clicked signal fires for
 * left clicks on the panel and through a disabled child inside it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "widgets/panels.h"
#include "testing/qt_test_support.h"

namespace pixtile {
namespace {

// Compares a drawn widget with a picture of it: 'L' the light bevel colour, 'D' the dark
// one, '.' the background.
void expectPixels(QWidget& widget, const std::vector<std::string>& rows, const QColor& background) {
  const QImage image = widget.grab().toImage();
  ASSERT_EQ(image.height(), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y) {
    // Each row's width is checked before it is indexed, so a map of the wrong size fails instead
    // of reading past its string.
    ASSERT_EQ(image.width(), static_cast<int>(rows[static_cast<std::size_t>(y)].size()));
    for (int x = 0; x < image.width(); ++x) {
      const char code = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const QColor expected = code == 'L'   ? widget.palette().color(QPalette::Light)
                              : code == 'D' ? widget.palette().color(QPalette::Dark)
                                            : background;
      EXPECT_EQ(image.pixelColor(x, y).name(), expected.name()) << "pixel " << x << ", " << y;
    }
  }
}

TEST(TPanelTest, DrawsItsBevelsAndKeepsChildrenInside) {
  using Bevel = TPanel::Bevel;
  // Each bevel is one pixel wide and takes a pixel from every side of the client rectangle. On 6 x
  // 5, one bevel leaves (1, 1, 4, 3), two leave (2, 2, 2, 1) and none leaves the whole panel.
  // Raised draws light top and left edges and dark bottom and right edges; lowered swaps them.
  const struct {
    Bevel outer;
    Bevel inner;
    std::vector<std::string> pixels;
    QRect clientRect;
  } cases[] = {
      {Bevel::raised, Bevel::none, {"LLLLLD", "L....D", "L....D", "L....D", "DDDDDD"}, {1, 1, 4, 3}},
      // The preview frame: raised outside, lowered inside, so its picture sits in a
      // shallow well of its own.
      {Bevel::raised, Bevel::lowered, {"LLLLLD", "LDDDLD", "LD..LD", "LLLLLD", "DDDDDD"}, {2, 2, 2, 1}},
      {Bevel::lowered, Bevel::none, {"DDDDDL", "D....L", "D....L", "D....L", "LLLLLL"}, {1, 1, 4, 3}},
      {Bevel::none, Bevel::none, {"......", "......", "......", "......", "......"}, {0, 0, 6, 5}},
  };
  for (const auto& c : cases) {
    TPanel panel;
    panel.setBevelOuter(c.outer);
    panel.setBevelInner(c.inner);
    panel.resize(6, 5);
    SCOPED_TRACE(::testing::Message() << "outer " << static_cast<int>(c.outer) << ", inner "
                                      << static_cast<int>(c.inner));
    expectPixels(panel, c.pixels, panel.palette().color(QPalette::Window));
    EXPECT_EQ(panel.clientRect(), c.clientRect);
  }
}

TEST(TBevelTest, DrawsARaisedFrameOverItsParent) {
  QWidget parent;
  testing::fillWith(parent, Qt::blue, QSize(5, 4));
  TBevel bevel(&parent);
  bevel.setGeometry(0, 0, 5, 4);
  // The interior stays blue, so the bevel draws only its frame and lets the parent show through.
  expectPixels(parent, {"LLLLD", "L...D", "L...D", "DDDDD"}, Qt::blue);
}

TEST(TPanelTest, ClickIsRaisedOnThePanelAndThroughADisabledChild) {
  TPanel panel;
  panel.resize(100, 100);
  QPlainTextEdit memo(&panel);
  memo.setGeometry(10, 10, 50, 50);
  memo.setEnabled(false);
  panel.show();
  QSignalSpy clicks(&panel, &TPanel::clicked);

  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(80, 80));
  EXPECT_EQ(clicks.count(), 1);
  // A click on the disabled memo's viewport must still reach the panel as a click.
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(clicks.count(), 2);
  // A right click raises no signal, so the count stays at 2.
  QTest::mouseClick(&panel, Qt::RightButton, {}, QPoint(80, 80));
  EXPECT_EQ(clicks.count(), 2);
}

}  // namespace
}  // namespace pixtile
