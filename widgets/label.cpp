/*
 * Presses and releases go to a click tracker, and a release it accepts inside rect() emits
 * clicked().
 */
#include "widgets/label.h"

namespace pixtile {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

void TLabel::mousePressEvent(QMouseEvent* event) { clicks_.press(event); }

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (clicks_.release(event, rect())) {
    emit clicked();
  }
}

}  // namespace pixtile
