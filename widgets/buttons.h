// Buttons as a Windows user knows them, where Qt's differ:
//
//   TButton       a push button that Enter presses too, as Space does, while it has
//                 the focus
//   TRadioButton  a radio button that Tab stops at only while it is checked, so that
//                 Tab enters a group of them at its checked button; the arrow keys
//                 move within the group and check the button they reach
#pragma once

#include <QPushButton>
#include <QRadioButton>

class QFocusEvent;

namespace pixtile {

class TButton : public QPushButton {
  Q_OBJECT

public:
  explicit TButton(QWidget* parent = nullptr);
};

class TRadioButton : public QRadioButton {
  Q_OBJECT

public:
  explicit TRadioButton(QWidget* parent = nullptr);

protected:
  void focusInEvent(QFocusEvent* event) override;

private:
  void updateTabStop();
};

}  // namespace pixtile
