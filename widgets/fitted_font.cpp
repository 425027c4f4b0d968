#include "widgets/fitted_font.h"

#include <QFontMetricsF>

namespace pixtile {

QFont narrowedToFit(QFont font, const QString& text, qreal width) {
  const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
  if (advance <= width) {
    return font;
  }
  int stretch = static_cast<int>(100 * width / advance);
  font.setStretch(stretch);
  // Hinting rounds the narrowed advances; take off a step more until they fit.
  while (stretch > 1 && QFontMetricsF(font).horizontalAdvance(text) > width) {
    font.setStretch(--stretch);
  }
  return font;
}

}  // namespace pixtile
