#include "platform/widgets/image.h"

#include <QPainter>
#include <QResizeEvent>
#include <cstdint>
#include <vector>

namespace pixtile {
namespace {

// The source index shown at destination index i of an area of `area` pixels, for a
// picture side of `side` pixels: (side * i) div area, in 64 bits so that no size can
// overflow it.
std::int32_t sourceIndex(std::int32_t i, std::int32_t side, std::int32_t area) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(side) * i / area);
}

QRgb toRgb(std::uint32_t colour) {
  return qRgb(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
              static_cast<int>((colour >> 16) & 0xFFu));
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const TBitmap& picture) {
  picture_ = picture;
  rebuildStretched();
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
  rebuildStretched();
}

void TImage::rebuildStretched() {
  const std::int32_t areaWidth = width();
  const std::int32_t areaHeight = height();
  if (picture_.width() == 0 || picture_.height() == 0 || areaWidth <= 0 || areaHeight <= 0) {
    stretched_ = QImage();
    return;
  }
  // Each column's source x is the same on every row: work them out once.
  std::vector<std::int32_t> sourceX(static_cast<std::size_t>(areaWidth));
  for (std::int32_t i = 0; i < areaWidth; ++i) {
    sourceX[static_cast<std::size_t>(i)] = sourceIndex(i, picture_.width(), areaWidth);
  }
  stretched_ = QImage(areaWidth, areaHeight, QImage::Format_RGB32);
  if (stretched_.isNull()) {
    return;  // out of memory: draw nothing rather than fail in the middle of a resize
  }
  for (std::int32_t j = 0; j < areaHeight; ++j) {
    const std::int32_t y = sourceIndex(j, picture_.height(), areaHeight);
    auto* line = reinterpret_cast<QRgb*>(stretched_.scanLine(j));
    for (std::int32_t i = 0; i < areaWidth; ++i) {
      line[i] = toRgb(picture_.pixel(sourceX[static_cast<std::size_t>(i)], y));
    }
  }
}

}  // namespace pixtile
