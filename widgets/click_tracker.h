// Tells a click, a press and release of the left button inside a widget, from other
// presses, for the stand-ins that raise a click event.
#pragma once

#include <QMouseEvent>
#include <QRect>

namespace pixtile {

class ClickTracker {
public:
  void press(const QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

  // Whether this release ends a click inside area.
  bool release(const QMouseEvent* event, const QRect& area) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
    pressed_ = false;
    return click;
  }

private:
  bool pressed_ = false;
};

}  // namespace pixtile
