// TImage: shows a picture stretched to the widget's size.
//
// The image holds a copy of the picture, which shares its pixels with the caller's
// (TBitmap copies on write), and the picture already stretched to the widget's size:
// a picture of the preview's few thousand pixels, never a second full picture.
//
// The stretch is nearest neighbour worked out in integers: of a W x H picture shown in
// a w x h area, destination pixel (i, j) shows source pixel ((W * i) div w,
// (H * j) div h), the top-left pixel of the span it stands for. That is the core's one
// rule (core/nearest_neighbour.h), by which the page writers pick a cell's
// pixel too, so the preview shows exactly the page's samples; Qt's own scalers would
// pick or blend other pixels.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include "bmp/bitmap.h"

class QPaintEvent;
class QResizeEvent;

namespace pixtile {

class TImage : public QWidget {
  Q_OBJECT

public:
  explicit TImage(QWidget* parent = nullptr);

  // The picture shown; a copy of the caller's, so later changes to the caller's bitmap
  // do not reach it.
  const TBitmap& picture() const { return picture_; }

  // Shows the picture at the image's size, or at a new size. The stretch is made
  // first, and only once it is made does the image take the picture (and the size):
  // when it runs out of memory (std::bad_alloc) the image shows what it showed.
  void setPicture(const TBitmap& picture);
  void setPicture(const TBitmap& picture, QSize size);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  TBitmap picture_;
  // The picture stretched to the widget's size; null when there is nothing to draw
  // (an empty picture or an empty widget), and then the parent shows through.
  QImage stretched_;
};

}  // namespace pixtile
