#include "widgets/buttons.h"

#include <QFocusEvent>

namespace pixtile {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  // Outside a dialog, only an auto-default button takes Enter.
  setAutoDefault(true);
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
  updateTabStop();
  connect(this, &QAbstractButton::toggled, this, &TRadioButton::updateTabStop);
}

void TRadioButton::focusInEvent(QFocusEvent* event) {
  // Qt makes the button that last had the focus its group's tab stop, whether checked
  // or not; the checked one is put back.
  QRadioButton::focusInEvent(event);
  if (parentWidget() != nullptr) {
    for (TRadioButton* button : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly)) {
      button->updateTabStop();
    }
  }
}

void TRadioButton::updateTabStop() {
  // Still focused by a click or an arrow key, as any button is.
  setFocusPolicy(isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace pixtile
