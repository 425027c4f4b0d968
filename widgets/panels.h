// Drawn frames: TPanel, a plain area framed by up to two bevels that children sit on,
// and TBevel, a raised frame drawn over its parent's background. Neither lays out its
// children; whoever places a child inside a panel uses clientRect().
#pragma once

#include <QRect>
#include <QWidget>

#include "widgets/click_tracker.h"
class QPaintEvent;

namespace pixtile {

class TPanel : public QWidget {
  Q_OBJECT

public:
  // A bevel is one pixel wide. A raised one is light on its top and left edges and dark
  // on its bottom and right, a lowered one the other way round.
  enum class Bevel { none, lowered, raised };

  // Starts with a raised outer bevel and no inner one.
  explicit TPanel(QWidget* parent = nullptr);

  Bevel bevelOuter() const { return bevelOuter_; }
  void setBevelOuter(Bevel bevel);
  Bevel bevelInner() const { return bevelInner_; }
  void setBevelInner(Bevel bevel);

  // The area inside the bevels, in the panel's own coordinates: a child placed there
  // fills the panel without covering its frame. Empty, at the inset, when the panel is
  // no wider or taller than its bevels.
  QRect clientRect() const;

signals:
  // A press and release of the left button inside the panel, on the panel itself or
  // on a child that lets mouse presses through (a disabled one, a label).
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  Bevel bevelOuter_ = Bevel::raised;
  Bevel bevelInner_ = Bevel::none;
  ClickTracker clicks_;
};

class TBevel : public QWidget {
  Q_OBJECT

public:
  explicit TBevel(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pixtile
