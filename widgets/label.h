// TLabel: a text label that also tells when it is clicked, for a label that serves as
// a link.
#pragma once

#include <QLabel>

#include "widgets/click_tracker.h"

namespace pixtile {

class TLabel : public QLabel {
  Q_OBJECT

public:
  explicit TLabel(QWidget* parent = nullptr);

signals:
  // A press and release of the left button inside the label.
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  ClickTracker clicks_;
};

}  // namespace pixtile
