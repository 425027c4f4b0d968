#include "widgets/edit_boxes.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>

#include "widgets/fitted_font.h"

namespace pixtile {
namespace {

// Keeps an edit field's text on one line. A line break can only come with text that was
// just put in (typing never makes one), and that text ends at the cursor; from its
// first line break up to the cursor it is taken out again, so the pasted text's first
// line stays and the text that followed the insertion point still follows it.
class OneLine : public QValidator {
public:
  using QValidator::QValidator;

  State validate(QString& text, int& cursor) const override {
    const auto found = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (found == text.cend()) {
      return Acceptable;
    }
    const qsizetype lineBreak = found - text.cbegin();
    // A cursor before the break (the text set as a whole): only the first line stays.
    const qsizetype end = cursor > lineBreak ? cursor : text.size();
    text.remove(lineBreak, end - lineBreak);
    cursor = static_cast<int>(lineBreak);
    return Acceptable;
  }
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new OneLine(this)); }

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Set after setEditable, which installs a completer of its own.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setValidator(new OneLine(this));
  // Qt's combo box takes the focus from the wheel; this one takes it from a click or
  // the keyboard only.
  setFocusPolicy(Qt::StrongFocus);
}

void TComboBox::showPopup() {
  widenListToItems(*this);
  QComboBox::showPopup();
}

void TComboBox::fitEditFieldToItems() {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QMargins margins = lineEdit()->textMargins();
  // Qt's line edit draws its text 2 pixels in from the left and the cursor in the
  // pixel after it. A text that leaves room for both shows whole (scrolled, at most,
  // into the blank margin before it); a wider one scrolls its first letters out of
  // sight.
  const qreal room = field.width() - margins.left() - margins.right() - 2 - 1;
  QString widest;
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if (QFontMetricsF(font()).horizontalAdvance(item) > QFontMetricsF(font()).horizontalAdvance(widest)) {
      widest = item;
    }
  }
  lineEdit()->setFont(narrowedToFit(font(), widest, room));
}

void TComboBox::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // Left to the controls under it, as if the box were not there.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void widenListToItems(QComboBox& box) {
  QAbstractItemView* list = box.view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  if (box.count() > box.maxVisibleItems()) {
    width += list->verticalScrollBar()->sizeHint().width();
  }
  list->setMinimumWidth(width);
}

}  // namespace pixtile
