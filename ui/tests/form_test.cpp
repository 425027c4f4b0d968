/*
 * Builds the main window TForm1 in this process and checks it against the design: each control's
 * class, parent, place, texts, items, initial value, visibility, focus and font, both from a table
 * written out here and from the design's own tables, and that no container holds a control beyond
 * them. Further tests drive the window with Qt's simulated keys and clicks, covering tab order,
 * the fixed client area, window flags, menus, font coverage of the Japanese texts, the About panel
 * and memo, option boxes and the radio group. Each fixture makes a temporary folder current before
 * building the form, so the folder and file lists fill from that folder. The English tests set the
 * language before the form is made and set Japanese back afterwards. The helpers textOf, itemsOf
 * and valueOf read a widget through qobject_cast and return empty for any other kind, so one row
 * shape fits every control.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>

#include "core/language.h"
#include "core/window_design.h"
#include "pixtile/version.h"
#include "widgets/file_controls.h"
#include "widgets/image.h"
#include "widgets/panels.h"
#include "testing/qt_test_support.h"
#include "testing/test_support.h"
#include "ui/pat01_p.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;
using testing::CurrentFolder;
using testing::qtPath;
using testing::TempDir;
using testing::writeFile;

// The folder the window opens in: two pictures, a file of another kind and a subfolder.
const fs::path& withPictures(const TempDir& temp) {
  // Empty files are enough because only the names matter. The table below expects only a.bmp and
  // B.BMP in the file list, so notes.txt shows that other kinds stay out and B.BMP shows that an
  // upper-case extension still counts.
  for (const char* name : {"a.bmp", "B.BMP", "notes.txt"}) {
    writeFile(temp.path() / name, "");
  }
  // The subfolder appears as the last item of the folder list, after the parts of the folder's
  // path.
  fs::create_directory(temp.path() / "sub");
  // The path is returned so a fixture can pass it to CurrentFolder in a member initializer. temp_
  // is declared before inFolder_, so it already exists at that point.
  return temp.path();
}

// Reads the caption of a label or of any QAbstractButton, which covers push and radio buttons; any
// other widget gives an empty string, which a row without text expects.
QString textOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text();
  }
  return {};
}

// A widget is at most one of the two kinds, so at most one branch adds items. Any other widget,
// line edits included, gives an empty list.
QStringList itemsOf(const QWidget* widget) {
  QStringList items;
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
    for (int i = 0; i < box->count(); ++i) {
      items.append(box->itemText(i));
    }
  }
  if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
    for (int row = 0; row < list->count(); ++row) {
      items.append(list->item(row)->text());
    }
  }
  return items;
}

// What a control holds before the user touches it.
QString valueOf(const QWidget* widget) {
  // The folder and file lists are checked before the generic combo box, so they report their
  // chosen folder or file rather than their shown text.
  if (const auto* folders = qobject_cast<const TDirectoryListBox*>(widget)) {
    return QString::fromStdString(folders->directory());
  }
  if (const auto* files = qobject_cast<const TFileListBox*>(widget)) {
    return QString::fromStdString(files->fileName());
  }
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
    return box->currentText();
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return edit->text();
  }
  // A radio button gives a word, so that its state compares in the same QString column as the
  // other values.
  if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
    return radio->isChecked() ? "checked" : "unchecked";
  }
  return {};
}

// Whether a caption shows whole in the room its control gives it.
bool textFits(QWidget* widget, const QString& text) {
  // For a label, the room is its contents rect; for a button, it is the part the style leaves for
  // the caption inside the frame or beside the indicator.
  int room = 0;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    room = label->contentsRect().width();
  } else {
    QStyleOptionButton option;
    option.initFrom(widget);
    // A radio button's caption lies beside its indicator, so it uses the radio contents rect; any
    // other widget gets the push-button rect.
    const QStyle::SubElement contents = qobject_cast<const QRadioButton*>(widget) != nullptr
                                            ? QStyle::SE_RadioButtonContents
                                            : QStyle::SE_PushButtonContents;
    room = widget->style()->subElementRect(contents, &option, widget).width();
  }
  // The advance is measured in fractional pixels, so a caption even part of a pixel wider than its
  // room counts as cut off.
  return QFontMetricsF(widget->font()).horizontalAdvance(text) <= room;
}

bool takesFocus(const QWidget* widget) {
  // Only the TabFocus bit is masked, so StrongFocus counts and ClickFocus alone does not; a
  // disabled control never counts.
  return widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The texts the user sees, every control's and the menu's.
QStringList shownTexts(const QWidget& window) {
  QStringList texts;
  // The search is recursive and includes hidden widgets, so the memo on the hidden About panel
  // adds its text too.
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    texts << textOf(widget) << itemsOf(widget) << valueOf(widget);
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) {
      texts << memo->toPlainText();
    }
  }
  // A menu's title is also the text of its menu action, so the menu titles come in with the items.
  for (const QAction* action : window.findChildren<QAction*>()) {
    texts << action->text();
  }
  return texts;
}

// Each line of a shown memo fits its width, and the last one is above its bottom edge.
void expectShownWhole(const QPlainTextEdit& memo) {
  // Each block is one paragraph. A line count of 1 means Qt did not wrap it to fit the memo's
  // width.
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
    EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
  }
  QTextCursor end(memo.document());
  end.movePosition(QTextCursor::End);
  // cursorRect is in viewport coordinates, so an end whose bottom is above the viewport's height
  // is shown without scrolling.
  EXPECT_LT(memo.cursorRect(end).bottom(), memo.viewport()->height());
}

class TForm1Test : public ::testing::Test {
protected:
  // Searches the whole form recursively by object name. A miss records a failure and returns null,
  // so callers ASSERT before they use the result.
  template <typename Control = QWidget>
  Control* control(const char* name) {
    auto* found = form_.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // The central widget is the client area; the menu bar sits above it, outside.
  QWidget* client() { return form_.centralWidget(); }

  // Shown and active, as the user first sees it.
  void open() {
    form_.show();
    form_.activateWindow();
    // Processing the events lets showing and activating take effect, the first focus included,
    // before anything is checked.
    QApplication::processEvents();
  }

  // Members are built in declaration order (folder, then current folder, then form) and destroyed
  // in reverse, so the form is gone before the old folder returns and the temporary one is
  // removed.
  TempDir temp_;
  CurrentFolder inFolder_{withPictures(temp_)};
  TForm1 form_;
};

TEST_F(TForm1Test, EveryControlAsDesigned) {
  // Iterating a path yields its parts from the root down; these become the folder list's items
  // ahead of "sub".
  QStringList folders;
  for (const fs::path& part : temp_.path()) {
    folders.append(qtPath(part));
  }
  // The machine's drives, with the current folder's selected.
  const TDriveComboBox drives;

  // The colours in the order the BGCOLOR box lists them.
  const QStringList colours = {"BLACK", "BLUE",  "BROWN",  "CORAL",  "CYAN",  "GOLD", "GRAY",
                               "GREEN", "KHAKI", "ORANGE", "ORCHID", "PINK",  "PLUM", "PURPLE",
                               "RED",   "SNOW",  "VIOLET", "WHITE",  "YELLOW"};
  // Each control as designed. Unless a row says otherwise a control lies on the client
  // area, shows and is enabled, takes no focus and has the window's 12-pixel font.
  struct Control {
    // Fields with defaults let each row set only where a control differs from the common case.
    const char* name = nullptr;
    const char* className = nullptr;
    const char* parent = nullptr;  // nullptr: the client area
    QRect geometry{};
    QString text{};
    QStringList items{};
    QString value{};
    bool visible = true;
    bool enabled = true;
    bool focus = false;
    int pixelSize = 12;
  };
  // Parents come before their children (Panel1, then Panel2, then Image1), though control() finds
  // a parent in any order. Memo1 is disabled and not a tab stop, and RadioButton1 stays unchecked
  // and not a stop until chosen.
  const Control controls[] = {
      {.name = "Bevel1", .className = "pixtile::TBevel", .geometry = {8, 8, 265, 137}},
      {.name = "DirectoryListBox1",
       .className = "pixtile::TDirectoryListBox",
       .geometry = {16, 16, 120, 97},
       .items = folders << "sub",
       .value = qtPath(temp_.path()),
       .focus = true},
      {.name = "DriveComboBox1",
       .className = "pixtile::TDriveComboBox",
       .geometry = {16, 120, 120, 18},
       .items = itemsOf(&drives),
       .value = drives.currentText(),
       .focus = true},
      {.name = "FileListBox1",
       .className = "pixtile::TFileListBox",
       .geometry = {144, 16, 120, 121},
       .items = {"a.bmp", "B.BMP"},
       .focus = true},
      {.name = "RadioButton1",
       .className = "pixtile::TRadioButton",
       .geometry = {8, 168, 121, 17},
       .text = "テーブルで表示する。",
       .value = "unchecked",
       .pixelSize = 11},  // a tab stop only once checked
      {.name = "Label1",
       .className = "pixtile::TLabel",
       .geometry = {24, 192, 70, 11},
       .text = "CELLSPACING",
       .pixelSize = 11},
      {.name = "ComboBox2",
       .className = "pixtile::TComboBox",
       .geometry = {104, 184, 33, 19},
       .items = {"0", "1", "2", "3", "4"},
       .value = "2",
       .focus = true,
       .pixelSize = 11},
      {.name = "Label2",
       .className = "pixtile::TLabel",
       .geometry = {24, 208, 89, 11},
       .text = "TD HEIGHT/WIDTH",
       .pixelSize = 11},
      {.name = "ComboBox3",
       .className = "pixtile::TComboBox",
       .geometry = {120, 208, 33, 19},
       .items = {"1", "2", "3", "4", "6", "8"},
       .value = "2",
       .focus = true,
       .pixelSize = 11},
      {.name = "RadioButton2",
       .className = "pixtile::TRadioButton",
       .geometry = {8, 240, 121, 17},
       .text = "テキストで表示する。",
       .value = "checked",
       .focus = true,
       .pixelSize = 11},
      {.name = "Label3",
       .className = "pixtile::TLabel",
       .geometry = {24, 264, 52, 11},
       .text = "FONT SIZE",
       .pixelSize = 11},
      {.name = "ComboBox4",
       .className = "pixtile::TComboBox",
       .geometry = {80, 256, 33, 19},
       .items = {"1", "2", "3", "4"},
       .value = "1",
       .focus = true,
       .pixelSize = 11},
      {.name = "Label4",
       .className = "pixtile::TLabel",
       .geometry = {24, 280, 28, 11},
       .text = "CHAR",
       .pixelSize = 11},
      {.name = "Edit1", .className = "pixtile::TEdit", .geometry = {56, 280, 25, 20}, .value = "●", .focus = true},
      {.name = "Label5",
       .className = "pixtile::TLabel",
       .geometry = {24, 304, 50, 11},
       .text = "BGCOLOR",
       .pixelSize = 11},
      {.name = "ComboBox1",
       .className = "pixtile::TComboBox",
       .geometry = {80, 304, 65, 19},
       .items = colours,
       .value = "BLACK",
       .focus = true,
       .pixelSize = 11},
      {.name = "Button1",
       .className = "pixtile::TButton",
       .geometry = {160, 280, 113, 41},
       .text = "ＨＴＭＬを作成",
       .focus = true},
      {.name = "Panel1", .className = "pixtile::TPanel", .geometry = {168, 160, 97, 97}},
      {.name = "Panel2", .className = "pixtile::TPanel", .parent = "Panel1", .geometry = {8, 32, 81, 33}},
      {.name = "Image1", .className = "pixtile::TImage", .parent = "Panel2", .geometry = {2, 2, 77, 29}},
      {.name = "Panel3", .className = "pixtile::TPanel", .geometry = {0, 0, 280, 341}, .visible = false},
      {.name = "Memo1",
       .className = "QPlainTextEdit",
       .parent = "Panel3",
       .geometry = {1, 1, 278, 304},
       .visible = false,
       .enabled = false,
       .pixelSize = 11},
      {.name = "Label6",
       .className = "pixtile::TLabel",
       .parent = "Panel3",
       .geometry = {128, 320, 22, 12},
       .text = "戻る",
       .visible = false},
  };

  // The form is shown first, so geometry, focus policies and resolved fonts are read as the user
  // would meet them.
  open();
  // The family Qt actually resolves for the window's font; every control must resolve to the same
  // one.
  const QString family = QFontInfo(form_.font()).family();
  // Collects the expected names under each parent, so that afterwards each parent's direct
  // children can be compared with them exactly.
  std::map<const QWidget*, std::set<QString>> childrenByParent;
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = control(c.name);
    ASSERT_NE(widget, nullptr);
    QWidget* parent = c.parent == nullptr ? client() : control(c.parent);
    childrenByParent[parent].insert(c.name);
    EXPECT_EQ(widget->metaObject()->className(), std::string(c.className));
    EXPECT_EQ(widget->parentWidget(), parent);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(textOf(widget), c.text);
    EXPECT_EQ(itemsOf(widget), c.items);
    EXPECT_EQ(valueOf(widget), c.value);
    // isVisibleTo(&form_) is false for a control under a hidden ancestor, so Memo1 and Label6 are
    // false because Panel3 is hidden.
    EXPECT_EQ(widget->isVisibleTo(&form_), c.visible);
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    EXPECT_EQ(takesFocus(widget), c.focus);
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), c.pixelSize);
    EXPECT_EQ(QFontInfo(widget->font()).family(), family);
    // Only captioned rows are measured; an empty text has nothing to cut off.
    if (!c.text.isEmpty()) {
      EXPECT_TRUE(textFits(widget, c.text)) << "the text is cut off";
    }
  }
  // Nothing more: no container holds a control that the design lacks.
  for (const auto& [parent, names] : childrenByParent) {
    std::set<QString> children;
    // Only direct children count here; grandchildren are checked under their own parent. A child
    // with no name shows as an empty string and fails the comparison.
    for (const QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      children.insert(child->objectName());
    }
    EXPECT_EQ(children, names);
  }
}

// The window is what its design says, control by control, and holds nothing more:
// every control of the table, of its kind, in its parent, at its place, with its texts,
// items, initial value, font and visibility, and the menus with their items.
TEST_F(TForm1Test, TheWindowIsItsDesign) {
  using design::Kind;
  // Each design kind maps to its widget class name; .at throws for a kind left out of this map.
  const std::map<Kind, std::string> classes = {
      {Kind::bevel, "pixtile::TBevel"},
      {Kind::directoryList, "pixtile::TDirectoryListBox"},
      {Kind::driveSelector, "pixtile::TDriveComboBox"},
      {Kind::fileList, "pixtile::TFileListBox"},
      {Kind::radioButton, "pixtile::TRadioButton"},
      {Kind::label, "pixtile::TLabel"},
      {Kind::optionBox, "pixtile::TComboBox"},
      {Kind::editBox, "pixtile::TEdit"},
      {Kind::button, "pixtile::TButton"},
      {Kind::panel, "pixtile::TPanel"},
      {Kind::image, "pixtile::TImage"},
      {Kind::memo, "QPlainTextEdit"},
  };
  // A string_view may not be null-terminated, so its size is passed explicitly.
  const auto qt = [](std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  };
  open();
  std::set<QString> designed;
  for (const design::Control& c : design::controls()) {
    SCOPED_TRACE(std::string(c.name));
    designed.insert(qt(c.name));
    // Copies the name into a std::string to get the null-terminated text that control() needs.
    QWidget* widget = control(std::string(c.name).c_str());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->metaObject()->className(), classes.at(c.kind));
    // An empty parent in the design means the client area.
    EXPECT_EQ(widget->parentWidget(), c.parent.empty() ? client() : control(std::string(c.parent).c_str()));
    EXPECT_EQ(widget->geometry(), QRect(c.place.left, c.place.top, c.place.width, c.place.height));
    // textOf does not read a QPlainTextEdit, so the memo's text is taken directly.
    if (c.kind == Kind::memo) {
      EXPECT_EQ(qobject_cast<QPlainTextEdit*>(widget)->toPlainText(), qt(c.text.shown()));
    } else {
      EXPECT_EQ(textOf(widget), qt(c.text.shown()));
    }
    // Items and initial value are compared only for option and edit boxes. An edit box yields no
    // items, so the design must list none for it.
    if (c.kind == Kind::optionBox || c.kind == Kind::editBox) {
      QStringList items;
      for (const std::string_view item : c.items) {
        items.append(qt(item));
      }
      EXPECT_EQ(itemsOf(widget), items);
      EXPECT_EQ(valueOf(widget), qt(c.initial));
    }
    if (c.kind == Kind::radioButton) {
      EXPECT_EQ(valueOf(widget), c.checked ? "checked" : "unchecked");
    }
    if (c.kind == Kind::fileList) {
      EXPECT_EQ(qobject_cast<TFileListBox*>(widget)->mask(), qt(c.mask));
    }
    // Visibility is taken relative to the control's own parent here, so a control the design shows
    // inside the hidden About panel still counts as visible.
    EXPECT_EQ(widget->isVisibleTo(widget->parentWidget()), c.visible);
    EXPECT_EQ(widget->isEnabled(), c.enabled);
    // A pixel size of 0 in the design means the window's font size.
    EXPECT_EQ(QFontInfo(widget->font()).pixelSize(), c.pixelSize != 0 ? c.pixelSize : design::window().font.pixelSize);
  }
  // Nothing more: the client area and the panels hold the design's controls only.
  std::set<QString> made;
  // The containers are the client area and every TPanel found under it at any depth, so children
  // of nested panels count too.
  std::vector<const QWidget*> containers = {client()};
  for (const QWidget* panel : client()->findChildren<TPanel*>()) {
    containers.push_back(panel);
  }
  for (const QWidget* container : containers) {
    for (const QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      made.insert(child->objectName());
    }
  }
  EXPECT_EQ(made, designed);

  // Menus are compared as "objectName text" strings in bar order, each menu followed by its items.
  const QMenuBar* bar = control<QMenuBar>("MainMenu1");
  QStringList menus;
  for (const QAction* menu : bar->actions()) {
    // The name comes from the QMenu, while the text comes from its action, which is the menu's
    // title.
    menus.append(menu->menu()->objectName() + " " + menu->text());
    for (const QAction* item : menu->menu()->actions()) {
      menus.append(item->objectName() + " " + item->text());
    }
  }
  QStringList designedMenus;
  for (const design::Menu& menu : design::menus()) {
    designedMenus.append(qt(menu.name) + " " + qt(menu.text.shown()));
    for (const design::MenuItem& item : menu.items) {
      designedMenus.append(qt(item.name) + " " + qt(item.text.shown()));
    }
  }
  EXPECT_EQ(menus, designedMenus);
}

// The tab order is the design's: each parent's controls by their numbers, a parent's
// own in its place among its siblings, leaving out those that never take the focus.
TEST_F(TForm1Test, TabOrderIsTheDesigns) {
  QStringList designed;
  // A std::function is used so the lambda can call itself for nested parents.
  const std::function<void(std::string_view)> walk = [&](std::string_view parent) {
    std::vector<const design::Control*> children;
    for (const design::Control& c : design::controls()) {
      // A control without a tab number is left out, and its own children are never walked, since
      // walk recurses only into listed children.
      if (c.parent == parent && c.tabOrder) {
        children.push_back(&c);
      }
    }
    // Sorts siblings by their tab number, e.g. numbers 2, 0, 1 give the order 0, 1, 2.
    std::sort(children.begin(), children.end(), [](auto* a, auto* b) { return *a->tabOrder < *b->tabOrder; });
    for (const design::Control* c : children) {
      // A panel is walked but not listed: its children take its place in the order.
      if (c->kind != design::Kind::panel) {
        designed.append(QString::fromUtf8(c->name.data(), static_cast<qsizetype>(c->name.size())));
      }
      walk(c->name);
    }
  };
  // An empty parent name starts the walk at the client area's own controls.
  walk({});
  // The names are plain ASCII, so Latin-1 conversion keeps them intact.
  QWidget* first = control(designed.first().toLatin1().constData());
  QStringList chain;
  // Follows nextInFocusChain round to the start, listing every named widget whose policy is not
  // NoFocus.
  for (QWidget* widget = first;;) {
    if (widget->focusPolicy() != Qt::NoFocus && !widget->objectName().isEmpty()) {
      chain.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
    if (widget == first) {
      break;
    }
  }
  EXPECT_EQ(chain, designed);
  open();
  // Opening the window gives the focus to the first control of that chain.
  EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(TForm1Test, TabGoesThroughTheControlsInTheDesignsOrder) {
  // The order as set: every control that can take the focus, from the first one round.
  QWidget* first = control("FileListBox1");
  QStringList chain;
  for (QWidget* widget = first;;) {
    if (widget->focusPolicy() != Qt::NoFocus && !widget->objectName().isEmpty()) {
      chain.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
    if (widget == first) {
      break;
    }
  }
  // This chain only requires a policy other than NoFocus. RadioButton1, which is not a tab stop
  // while unchecked, and Memo1, which is disabled, still appear in it.
  EXPECT_EQ(chain, (QStringList{"FileListBox1", "DirectoryListBox1", "DriveComboBox1", "RadioButton1", "RadioButton2",
                                "Button1", "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "Edit1", "Memo1"}));

  // The keys themselves, from the focus the window opens with. Of the two radio
  // buttons only the checked one is a stop (the arrow keys move between them), and the
  // memo is out of reach while the About panel is hidden.
  open();
  QStringList visited;
  // Eleven presses visit the ten reachable stops and then wrap: the last entry being FileListBox1
  // shows Tab went from Edit1 back to the start.
  for (int press = 0; press < 11; ++press) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    visited.append(focused->objectName());
    // The key goes to whichever widget has the focus at that moment, as a real key press would.
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (QStringList{"FileListBox1", "DirectoryListBox1", "DriveComboBox1", "RadioButton2", "Button1",
                                  "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "Edit1", "FileListBox1"}));
}

TEST_F(TForm1Test, ClientAreaIsExactlyTheDesignsSizeBelowTheMenuBar) {
  open();
  const QMenuBar* menu = control<QMenuBar>("MainMenu1");
  // bottom() is inclusive, so the client area starts one pixel below the menu bar's last row.
  EXPECT_EQ(client()->geometry(), QRect(0, menu->geometry().bottom() + 1, 280, 341));
  EXPECT_EQ(form_.size(), QSize(280, menu->height() + 341));
  const QSize opened = form_.size();
  // The minimum and maximum sizes are equal, so a request 50 pixels larger in each direction
  // leaves the size unchanged.
  form_.resize(opened + QSize(50, 50));
  EXPECT_EQ(form_.size(), opened);
}

TEST_F(TForm1Test, FixedWindowWithACloseBoxOnlyCentredOnTheScreen) {
  EXPECT_EQ(form_.windowTitle(), "Pixtile ver." PIXTILE_VERSION);
  const Qt::WindowFlags flags = form_.windowFlags();
  // The type bits alone must say a plain window; the hint bits are checked one by one below.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  for (const Qt::WindowType present : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint}) {
    EXPECT_TRUE(flags.testFlag(present)) << present;
  }
  for (const Qt::WindowType absent : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
    EXPECT_FALSE(flags.testFlag(absent)) << absent;
  }
  EXPECT_EQ(form_.minimumSize(), form_.maximumSize());
  open();
  // The centre is compared using the frame, which includes any decoration, against the whole
  // screen's geometry.
  EXPECT_EQ(form_.frameGeometry().center(), form_.screen()->geometry().center());
}

TEST_F(TForm1Test, MenuHasFileExitAndHelpAboutWithoutShortcuts) {
  const QMenuBar* bar = control<QMenuBar>("MainMenu1");
  const struct {
    const char* menu;
    QString title;
    const char* item;
    QString text;
  } menus[] = {
      {"File1", "&File", "Exit1", "E&xit"},
      {"Help1", "&Help", "About1", "&About"},
  };
  // Exactly two menus, in the order of the table rows.
  ASSERT_EQ(bar->actions().size(), std::size(menus));
  for (std::size_t i = 0; i < std::size(menus); ++i) {
    const auto& m = menus[i];
    const QMenu* menu = control<QMenu>(m.menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(bar->actions()[static_cast<qsizetype>(i)], menu->menuAction());
    EXPECT_EQ(menu->title(), m.title);
    const QAction* item = control<QAction>(m.item);
    // Each menu holds its one item and nothing else.
    EXPECT_EQ(menu->actions(), QList<QAction*>{const_cast<QAction*>(item)});
    EXPECT_EQ(item->text(), m.text);
    // The & in the texts gives access keys, but no key combination is bound as a shortcut.
    EXPECT_TRUE(item->shortcut().isEmpty()) << m.item;
  }
}

TEST_F(TForm1Test, TheWindowsFontDrawsEveryJapaneseText) {
  // The requested family; QFontInfo below gives the one Qt actually resolved, which may be another
  // when this one is missing.
  EXPECT_EQ(form_.font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(form_.font().pixelSize(), 12);
  const QString family = QFontInfo(form_.font()).family();
  const QString texts = shownTexts(form_).join(QString());
  for (const int pixelSize : {11, 12}) {
    // That font alone, without Qt borrowing glyphs from others.
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Without NoFontMerging, Qt would take missing glyphs from other fonts, and the check would
    // pass while the chosen font lacks them.
    font.setStyleStrategy(QFont::NoFontMerging);
    // Asserts that the unmerged font still resolves to the window's family, so the glyph checks
    // are about that family.
    ASSERT_EQ(QFontInfo(font).family(), family);
    const QFontMetrics metrics(font);
    for (const char32_t character : texts.toUcs4()) {
      // ASCII characters are skipped; only characters from U+0080 up are checked.
      if (character >= 0x80) {
        EXPECT_TRUE(metrics.inFontUcs4(character)) << family.toStdString() << " at " << pixelSize << " px lacks U+"
                                                   << std::hex << std::uppercase << static_cast<unsigned>(character);
      }
    }
  }
}

TEST_F(TForm1Test, AboutTextShowsWholeInTheMemo) {
  auto* memo = control<QPlainTextEdit>("Memo1");
  const QStringList lines = memo->toPlainText().split('\n');
  // More than 23 lines are required: 22 text lines, a blank 23rd line, and at least one credit
  // line after it.
  ASSERT_GT(lines.size(), 23);
  for (qsizetype i = 0; i < 22; ++i) {
    EXPECT_FALSE(lines[i].isEmpty()) << "line " << i + 1;
  }
  EXPECT_TRUE(lines[22].isEmpty());
  for (qsizetype i = 23; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].isEmpty()) << "credit line " << i - 22;
  }
  // The memo is read-only, so the About text cannot be edited.
  EXPECT_TRUE(memo->isReadOnly());

  open();
  // The panel is shown so the memo lays out at its shown size before the lines are measured.
  control("Panel3")->show();
  QApplication::processEvents();
  expectShownWhole(*memo);
}

TEST_F(TForm1Test, AboutPanelIsHiddenAtStartAndCoversEveryControlWhenShown) {
  open();
  QWidget* about = control("Panel3");
  EXPECT_FALSE(about->isVisible());
  about->show();
  for (const char* name :
       {"Bevel1", "DirectoryListBox1", "DriveComboBox1", "FileListBox1", "RadioButton1", "Label1", "ComboBox2",
        "Label2", "ComboBox3",         "RadioButton2",   "Label3",       "ComboBox4",    "Label4", "Edit1",
        "Label5", "ComboBox1",         "Button1",        "Panel1",       "Panel2",       "Image1"}) {
    const QWidget* widget = control(name);
    // mapTo puts nested controls such as Panel2 and Image1, placed relative to their panel, into
    // client-area coordinates.
    const QRect area(widget->mapTo(client(), QPoint(0, 0)), widget->size());
    // QRect's right and bottom edges are inclusive, so all five points lie inside the control.
    for (const QPoint point : {area.topLeft(), area.topRight(), area.center(), area.bottomLeft(), area.bottomRight()}) {
      // childAt gives the deepest visible widget at a point, which must be the panel itself or
      // something inside it.
      const QWidget* top = client()->childAt(point);
      EXPECT_TRUE(top == about || about->isAncestorOf(top)) << name << " at " << ::testing::PrintToString(point);
    }
  }
  // The menu bar lies outside the client area, so the panel leaves it usable.
  EXPECT_FALSE(client()->isAncestorOf(control("MainMenu1")));
}

TEST_F(TForm1Test, PreviewPictureFillsItsFrameInsideTheBevels) {
  using Bevel = TPanel::Bevel;
  const auto* well = control<TPanel>("Panel1");
  const auto* frame = control<TPanel>("Panel2");
  const auto* about = control<TPanel>("Panel3");
  EXPECT_EQ(std::pair(well->bevelOuter(), well->bevelInner()), std::pair(Bevel::raised, Bevel::none));
  EXPECT_EQ(std::pair(frame->bevelOuter(), frame->bevelInner()), std::pair(Bevel::raised, Bevel::lowered));
  EXPECT_EQ(std::pair(about->bevelOuter(), about->bevelInner()), std::pair(Bevel::raised, Bevel::none));
  // The picture exactly fills the area inside Panel2's bevels.
  EXPECT_EQ(control("Image1")->geometry(), frame->clientRect());
}

TEST_F(TForm1Test, OptionBoxesTakeTypedValuesWithoutAddingThem) {
  open();
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
    SCOPED_TRACE(name);
    auto* box = control<QComboBox>(name);
    const QStringList items = itemsOf(box);
    // The text is selected first, so the typed 7 replaces it instead of being added to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "7");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "7");
    // The typed value becomes the current text, while the item list stays exactly as it was.
    EXPECT_EQ(itemsOf(box), items);
  }
}

TEST_F(TForm1Test, DropDownListsShowEveryItemWhole) {
  open();
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "DriveComboBox1"}) {
    SCOPED_TRACE(name);
    auto* box = control<QComboBox>(name);
    box->showPopup();
    const QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    // The list may be wider than its box, never narrower.
    EXPECT_GE(list->window()->width(), box->width());
    for (int row = 0; row < box->count(); ++row) {
      const QModelIndex item = list->model()->index(row, 0);
      // Each item's preferred width must fit the viewport, so no item is elided.
      EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(item).width()) << box->itemText(row).toStdString();
    }
    box->hidePopup();
  }
}

// What an option box's edit field shows of its text, grabbed with the cursor at the
// text's end, where choosing an item leaves it, and at its start. A text wider than the
// field scrolls to keep the cursor in sight, and shows cut at its start ("3ROWN" for
// BROWN) or at its end.
struct FieldViews {
  QImage atEnd;
  QImage atStart;
};

// True when every pixel of columns from to to-1 equals the background; an empty range is true.
bool blankColumns(const QImage& image, int from, int to, QRgb background) {
  for (int x = from; x < to; ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != background) {
        return false;
      }
    }
  }
  return true;
}

// Whether the field shows its text whole at either end: the view at the end is the
// view at the start moved left by a few pixels, which leave only blank columns behind
// at the left and bring only blank ones in at the right.
bool showsWhole(const FieldViews& views, QRgb background) {
  const QImage& start = views.atStart;
  const QImage& end = views.atEnd;
  // Views of different sizes cannot be shifts of each other.
  if (start.size() != end.size()) {
    return false;
  }
  const int width = start.width();
  // The first shift where the two views overlap exactly decides the result. Shift 0 matches when
  // the text fits without scrolling, and the empty edge ranges then pass. For a text scrolled by 5
  // pixels, shift 5 matches, but the start view's first 5 columns hold glyphs, so the result is
  // false.
  for (int shift = 0; shift < width; ++shift) {
    if (start.copy(shift, 0, width - shift, start.height()) == end.copy(0, 0, width - shift, end.height())) {
      return blankColumns(start, 0, shift, background) && blankColumns(end, width - shift, width, background);
    }
  }
  // No shift lines the two views up at all.
  return false;
}

FieldViews viewsOf(QLineEdit& field) {
  FieldViews views;
  // Passing false moves the cursor without selecting, so no highlight changes the grabbed pixels.
  field.end(false);
  views.atEnd = field.grab().toImage();
  field.home(false);
  views.atStart = field.grab().toImage();
  // Left as choosing leaves it, for the next item to be chosen from there.
  field.end(false);
  return views;
}

// Every item shows whole in the option boxes, the BGCOLOR box's colours too, whichever
// was chosen before it, in both languages; the boxes keep their sizes, and the digits
// are not narrowed.
TEST(OptionBoxTest, EveryItemShowsWholeInItsBoxTheColoursTooInEitherLanguage) {
  // Each language gets its own form, built after setLanguage and in an empty folder made current.
  for (const Language language : {Language::japanese, Language::english}) {
    SCOPED_TRACE(language == Language::japanese ? "Japanese" : "English");
    setLanguage(language);
    const TempDir temp;
    const CurrentFolder inFolder(temp.path());
    TForm1 form;
    form.show();
    QApplication::processEvents();
    const struct {
      const char* name;
      QRect geometry;
    } boxes[] = {
        {"ComboBox1", {80, 304, 65, 19}},
        {"ComboBox2", {104, 184, 33, 19}},
        {"ComboBox3", {120, 208, 33, 19}},
        {"ComboBox4", {80, 256, 33, 19}},
    };
    for (const auto& [name, geometry] : boxes) {
      SCOPED_TRACE(name);
      auto* box = form.findChild<QComboBox*>(QString::fromLatin1(name));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->geometry(), geometry);
      // Each item in the list's order and back.
      std::vector<int> order(static_cast<std::size_t>(box->count()));
      std::iota(order.begin(), order.end(), 0);
      order.insert(order.end(), order.rbegin(), order.rend());
      for (const int index : order) {
        box->setCurrentIndex(index);
        QLineEdit* field = box->lineEdit();
        // Blank means the field's Base colour, the colour behind its text.
        EXPECT_TRUE(showsWhole(viewsOf(*field), field->palette().color(QPalette::Base).rgb()))
            << box->itemText(index).toStdString();
      }
      // ComboBox1 is left out; in each digit box, the edit field's font must keep the box's
      // stretch, so the digits are drawn at full width.
      if (box != form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))) {
        EXPECT_EQ(box->lineEdit()->font().stretch(), box->font().stretch());
      }
    }
  }
  // Japanese is set back for the tests that follow, which build the form in Japanese.
  setLanguage(Language::japanese);
}

TEST_F(TForm1Test, TheTwoRadioButtonsAreOneGroup) {
  open();
  auto* table = control<QRadioButton>("RadioButton1");
  auto* text = control<QRadioButton>("RadioButton2");
  // Checking one button unchecks the other, which shows they belong to one exclusive group.
  QTest::mouseClick(table, Qt::LeftButton);
  EXPECT_TRUE(table->isChecked());
  EXPECT_FALSE(text->isChecked());
  QTest::mouseClick(text, Qt::LeftButton);
  EXPECT_FALSE(table->isChecked());
  EXPECT_TRUE(text->isChecked());
}

// The language is set before the window is made, as the tool's start sets it.
class LanguageSet {
public:
  // Sets the language when built and Japanese when destroyed, so nothing leaks into later tests.
  explicit LanguageSet(Language language) { setLanguage(language); }
  ~LanguageSet() { setLanguage(Language::japanese); }
  LanguageSet(const LanguageSet&) = delete;
  LanguageSet& operator=(const LanguageSet&) = delete;
};

// The window in English, with the design's places and sizes: every text whole in its
// control, narrowed as the labels are where a stand-in font draws it wider.
class EnglishFormTest : public ::testing::Test {
protected:
  template <typename Control = QWidget>
  Control* control(const char* name) {
    auto* found = form_.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // As the first member, english_ is built before the folder and form and destroyed after them, so
  // the form is made in English and gone before Japanese returns.
  LanguageSet english_{Language::english};
  TempDir temp_;
  CurrentFolder inFolder_{withPictures(temp_)};
  TForm1 form_;
};

TEST_F(EnglishFormTest, EveryTextInEnglishAndWholeInItsControl) {
  const struct {
    const char* name;
    QRect geometry;
    QString text;
  } controls[] = {
      {"RadioButton1", {8, 168, 121, 17}, "Show as a table."},
      {"Label1", {24, 192, 70, 11}, "CELLSPACING"},
      {"Label2", {24, 208, 89, 11}, "TD HEIGHT/WIDTH"},
      {"RadioButton2", {8, 240, 121, 17}, "Show as text."},
      {"Label3", {24, 264, 52, 11}, "FONT SIZE"},
      {"Label4", {24, 280, 28, 11}, "CHAR"},
      {"Label5", {24, 304, 50, 11}, "BGCOLOR"},
      {"Button1", {160, 280, 113, 41}, "Create HTML"},
      {"Label6", {128, 320, 22, 12}, "Back"},
  };
  form_.show();
  QApplication::processEvents();
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = control(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(textOf(widget), c.text);
    // The English captions must fit the same rooms as the Japanese ones, since the places and
    // sizes do not change.
    EXPECT_TRUE(textFits(widget, c.text)) << "the text is cut off";
  }
  EXPECT_EQ(form_.windowTitle(), "Pixtile ver." PIXTILE_VERSION);
  // The client area keeps its 280 × 341 size in English.
  EXPECT_EQ(form_.centralWidget()->size(), QSize(280, 341));
  const std::pair<const char*, QString> menus[] = {
      {"File1", "&File"}, {"Exit1", "E&xit"}, {"Help1", "&Help"}, {"About1", "&About"}};
  for (const auto& [name, text] : menus) {
    // The names belong to menus or to actions, so the search is for QObject; a menu is read by its
    // title, an action by its text.
    const QObject* item = form_.findChild<QObject*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    const auto* menu = qobject_cast<const QMenu*>(item);
    EXPECT_EQ(menu != nullptr ? menu->title() : qobject_cast<const QAction*>(item)->text(), text) << name;
  }
}

TEST_F(EnglishFormTest, AboutTextShowsWholeInTheMemo) {
  auto* memo = control<QPlainTextEdit>("Memo1");
  const QStringList lines = memo->toPlainText().split('\n');
  ASSERT_GT(lines.size(), 23);
  // The first and last lines are fixed English texts; the blank 23rd line separates the credits.
  EXPECT_EQ(lines[0], "This is free software.");
  for (qsizetype i = 0; i < 22; ++i) {
    EXPECT_FALSE(lines[i].isEmpty()) << "line " << i + 1;
  }
  EXPECT_TRUE(lines[22].isEmpty());
  EXPECT_EQ(lines.last(), "The Pixtile developers");

  form_.show();
  control("Panel3")->show();
  QApplication::processEvents();
  expectShownWhole(*memo);
}

}  // namespace
}  // namespace pixtile
