#include "widgets/panels.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace pixtile {
namespace {

// One pixel of frame around rect, shrinking it to the area inside.
void drawBevel(QPainter& painter, QRect& rect, TPanel::Bevel bevel, const QPalette& palette) {
  if (bevel == TPanel::Bevel::none || rect.isEmpty()) {
    return;
  }
  const QColor light = palette.color(QPalette::Light);
  const QColor dark = palette.color(QPalette::Dark);
  const bool raised = bevel == TPanel::Bevel::raised;
  // Bottom and right first, so the top-left corner pixels come out in the
  // top-left colour and the bottom-left and top-right ones in the bottom-right colour,
  // as the classic three-dimensional look has them.
  painter.setPen(raised ? dark : light);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.setPen(raised ? light : dark);
  painter.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
  painter.drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
  rect.adjust(1, 1, -1, -1);
}

int bevelWidth(TPanel::Bevel bevel) { return bevel == TPanel::Bevel::none ? 0 : 1; }

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
  // A panel is opaque: it hides whatever lies behind it, as the About panel must.
  setAutoFillBackground(true);
}

void TPanel::setBevelOuter(Bevel bevel) {
  bevelOuter_ = bevel;
  update();
}

void TPanel::setBevelInner(Bevel bevel) {
  bevelInner_ = bevel;
  update();
}

QRect TPanel::clientRect() const {
  const int inset = bevelWidth(bevelOuter_) + bevelWidth(bevelInner_);
  // A panel thinner than its bevels has an empty area inside, never a negative one.
  return {inset, inset, std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset)};
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect frame = rect();
  drawBevel(painter, frame, bevelOuter_, palette());
  drawBevel(painter, frame, bevelInner_, palette());
}

void TPanel::mousePressEvent(QMouseEvent* event) { clicks_.press(event); }

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (clicks_.release(event, rect())) {
    emit clicked();
  }
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
  // Only a frame: the controls drawn inside it take the mouse, never the bevel.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect frame = rect();
  drawBevel(painter, frame, TPanel::Bevel::raised, palette());
}

}  // namespace pixtile
