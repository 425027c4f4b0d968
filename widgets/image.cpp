#include "widgets/image.h"

#include <QPainter>
#include <QResizeEvent>
#include <cstdint>
#include <new>

#include "core/nearest_neighbour.h"

namespace pixtile {
namespace {

QRgb toRgb(Colour colour) { return qRgb(colour.red(), colour.green(), colour.blue()); }

// The picture stretched to area; null when there is nothing to draw (an empty picture
// or an empty area). Throws std::bad_alloc when there is no memory for it.
QImage stretch(const TBitmap& picture, QSize area) {
  if (picture.width() == 0 || picture.height() == 0 || area.isEmpty()) {
    return QImage();
  }
  QImage stretched(area, QImage::Format_RGB32);
  if (stretched.isNull()) {
    throw std::bad_alloc();
  }
  for (std::int32_t j = 0; j < area.height(); ++j) {
    const std::int32_t y = nearestSourceIndex(j, picture.height(), area.height());
    auto* line = reinterpret_cast<QRgb*>(stretched.scanLine(j));
    for (std::int32_t i = 0; i < area.width(); ++i) {
      line[i] = toRgb(picture.pixel(nearestSourceIndex(i, picture.width(), area.width()), y));
    }
  }
  return stretched;
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const TBitmap& picture) { setPicture(picture, size()); }

void TImage::setPicture(const TBitmap& picture, QSize size) {
  QImage stretched = stretch(picture, size);
  // Nothing from here on can fail: the copy shares the caller's pixels, and the
  // resize event finds the stretch for the new size made already.
  picture_ = picture;
  stretched_.swap(stretched);
  resize(size);
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (stretched_.isNull()) {
    return;
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), stretched_);
}

void TImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (stretched_.size() == size()) {
    return;
  }
  // Out of memory in the middle of a resize draws nothing rather than fail: nothing
  // may be thrown back into Qt's event dispatch.
  try {
    stretched_ = stretch(picture_, size());
  } catch (const std::bad_alloc&) {
    stretched_ = QImage();
  }
}

}  // namespace pixtile
