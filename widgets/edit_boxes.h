// The one-line text controls: TEdit, an edit box, and TComboBox, a combo box with an
// edit field. Both keep the text as the user typed or pasted it, on one line: Qt's
// default completion (which finishes a typed prefix with a listed value and re-cases
// it) is left out, and of a text pasted or dropped with line breaks only the first
// line goes in.
//
//   TEdit       QLineEdit with the one-line rule
//   TComboBox   editable QComboBox: a list to pick from, any other text typed as it
//               stands and never added to the list; the list that opens is wide enough
//               for its longest item, even where that is wider than the box; the mouse
//               wheel changes it only once it has the focus, so that a wheel turned
//               while the pointer passes over it changes nothing; its listed items can
//               be narrowed to show whole in its edit field
#pragma once

#include <QComboBox>
#include <QLineEdit>

class QWheelEvent;

namespace pixtile {

class TEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TEdit(QWidget* parent = nullptr);
};

class TComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TComboBox(QWidget* parent = nullptr);

  void showPopup() override;

  // Narrows the edit field's letters, as the window's labels are narrowed
  // (fitted_font.h), so that every listed item shows whole in it, in the box's size
  // and font as they stand; the list that opens keeps the box's font.
  void fitEditFieldToItems();

protected:
  void wheelEvent(QWheelEvent* event) override;
};

// Lets the list a combo box opens grow to its longest item, so that no item is cut
// short; the list is never narrower than the box.
void widenListToItems(QComboBox& box);

}  // namespace pixtile
