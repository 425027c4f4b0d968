// TImage: shows its own copy of a picture stretched to the widget's size.
//
// The stretch is nearest neighbour worked out in integers: of a W x H picture shown in
// a w x h area, destination pixel (i, j) shows source pixel ((W * i) div w,
// (H * j) div h), the top-left pixel of the span it stands for. That is the same pixel
// the page writers read for a cell, so the preview shows exactly the page's samples;
// Qt's own scalers would pick or blend other pixels.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/core/bitmap.h"

class QPaintEvent;
class QResizeEvent;

namespace pixtile {

class TImage : public QWidget {
  Q_OBJECT

public:
  explicit TImage(QWidget* parent = nullptr);

  // The picture shown; the image keeps its own copy, so later changes to the caller's
  // bitmap do not reach it.
  const TBitmap& picture() const { return picture_; }
  void setPicture(const TBitmap& picture);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuildStretched();

  TBitmap picture_;
  // The picture already stretched to the widget's size; null when there is nothing to
  // draw (an empty picture or an empty widget), and then the parent shows through.
  QImage stretched_;
};

}  // namespace pixtile
