#include "ui/pat01_p.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bmp/bitmap.h"
#include "conversion/sampling_grid.h"
#include "core/css_colours.h"
#include "core/error.h"
#include "core/messages.h"
#include "core/window_design.h"
#include "system/file_source.h"
#include "system/page_sink.h"
#include "widgets/application.h"
#include "widgets/buttons.h"
#include "widgets/edit_boxes.h"
#include "widgets/file_controls.h"
#include "widgets/fitted_font.h"
#include "widgets/image.h"
#include "widgets/label.h"
#include "widgets/panels.h"

namespace pixtile {
namespace {

using design::Kind;

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A text of the design in the language chosen at start.
QString shown(const design::Words& words) { return qt(words.shown()); }

// The title bar and the border the design asks for.
Qt::WindowFlags flagsOf(const design::Window& window) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  flags.setFlag(Qt::WindowSystemMenuHint, window.systemMenu);
  flags.setFlag(Qt::WindowCloseButtonHint, window.closeBox);
  flags.setFlag(Qt::WindowMinimizeButtonHint, window.minimizeBox);
  flags.setFlag(Qt::WindowMaximizeButtonHint, window.maximizeBox);
  flags.setFlag(Qt::MSWindowsFixedSizeDialogHint, window.fixedSize);
  return flags;
}

// Where the window's font is missing, Qt tries the design's substitutes in turn; past
// them it falls back to any font that has the glyphs.
void registerFontSubstitutes(const design::Font& font) {
  QStringList substitutes;
  for (const std::string_view family : font.substitutes) {
    substitutes.append(qt(family));
  }
  QFont::insertSubstitutions(qt(font.family), substitutes);
}

// Only the size is set, so the family comes from the window. Texts are sized in pixels,
// not points, so the layout stays as designed whatever the screen's text size.
void setPixelSize(QWidget* widget, int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  widget->setFont(font);
}

TPanel::Bevel bevelOf(design::Bevel bevel) {
  switch (bevel) {
    case design::Bevel::none: return TPanel::Bevel::none;
    case design::Bevel::lowered: return TPanel::Bevel::lowered;
    case design::Bevel::raised: return TPanel::Bevel::raised;
  }
  return TPanel::Bevel::none;
}

TLabel* makeLabel(QWidget* parent, const design::Control& c) {
  auto* label = new TLabel(parent);
  label->setTextFormat(Qt::PlainText);
  // The text starts at the label's top-left corner, however tall the label is.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(shown(c.text));
  return label;
}

// An option box: a list to pick from and an edit field to type any other value in,
// which is taken as it stands and never added to the list.
TComboBox* makeOptionBox(QWidget* parent, const design::Control& c) {
  auto* box = new TComboBox(parent);
  QStringList items;
  for (const std::string_view item : c.items) {
    items.append(qt(item));
  }
  box->addItems(items);
  box->setCurrentIndex(static_cast<int>(items.indexOf(qt(c.initial))));
  return box;
}

QPlainTextEdit* makeMemo(QWidget* parent, const design::Control& c) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setPlainText(shown(c.text));
  // A narrow margin: the whole text, credits included, shows without scrolling.
  memo->document()->setDocumentMargin(1);
  memo->setReadOnly(c.readOnly);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

// What the user reads in an option control, the text its page option takes.
std::string valueOf(const QObject* control) {
  if (const auto* box = qobject_cast<const QComboBox*>(control)) {
    return box->currentText().toStdString();
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    return edit->text().toStdString();
  }
  throw std::logic_error("a page option's control holds no text");
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent, flagsOf(design::window())) {
  const design::Window& window = design::window();
  registerFontSubstitutes(window.font);
  QFont font(qt(window.font.family));
  font.setPixelSize(window.font.pixelSize);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  setWindowTitle(shown(window.caption));

  // The client area below the menu bar; the window is sized to hold exactly it.
  auto* client = new QWidget(this);
  client->setFixedSize(window.clientWidth, window.clientHeight);
  setCentralWidget(client);
  if (window.fixedSize) {
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  }

  createControls(client);
  createMenus();
  takeMembers();
  createAboutShortcut();
  QWidget* const first = setUpTabOrder();
  connectHandlers();
  // The window's own, beside the design's events: the preview follows BGCOLOR as it is
  // typed or chosen.
  connectHandler(ComboBox1, &QComboBox::currentTextChanged, this, &TForm1::ComboBox1Change);

  adjustSize();
  // Centred on the whole screen, frame and all, before the first show so that the
  // window never jumps. Once the native window exists the platform can tell the
  // frame's size, where it knows it before the window is on the screen.
  create();
  if (window.centred) {
    const QSize outer = size().grownBy(windowHandle()->frameMargins());
    const QRect area = screen()->geometry();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
  }
  if (first != nullptr) {
    first->setFocus();
  }

  runHandler(this, [this] { FormCreate(); });
}

// In the design's order: each control lies over those made before it (the frame under
// the file-selection controls, the About panel over everything).
void TForm1::createControls(QWidget* client) {
  for (const design::Control& c : design::controls()) {
    QWidget* const parent = c.parent.empty() ? client : qobject_cast<QWidget*>(made_.at(c.parent));
    QWidget* const control = createControl(c, parent);
    control->setObjectName(qt(c.name));
    control->setGeometry(c.place.left, c.place.top, c.place.width, c.place.height);
    if (c.pixelSize != 0) {
      setPixelSize(control, c.pixelSize);
    }
    control->setEnabled(c.enabled);
    if (!c.visible) {
      control->hide();
    }
    // Narrowed to the room they have, in their size and font, as they stand now.
    if (auto* label = qobject_cast<TLabel*>(control)) {
      label->setFont(narrowedToFit(label->font(), label->text(), c.place.width));
    }
    if (auto* box = qobject_cast<TComboBox*>(control)) {
      box->fitEditFieldToItems();
    }
    made_[c.name] = control;
  }
}

QWidget* TForm1::createControl(const design::Control& c, QWidget* parent) {
  switch (c.kind) {
    case Kind::bevel: return new TBevel(parent);
    case Kind::directoryList: {
      auto* folders = new TDirectoryListBox(parent);
      folders->setItemHeight(c.itemHeight);
      return folders;
    }
    case Kind::driveSelector: return new TDriveComboBox(parent);
    case Kind::fileList: {
      // Made with its mask and from the folder the directory list has read, so that the
      // current folder is read once and listed once, already matched.
      const auto* folders = findChild<TDirectoryListBox*>();
      if (folders == nullptr) {
        throw std::logic_error("the file list comes after the directory list");
      }
      auto* files = new TFileListBox(parent, qt(c.mask), *folders);
      files->setItemHeight(c.itemHeight);
      return files;
    }
    case Kind::radioButton: {
      // The radio buttons of one parent are one group.
      auto* radio = new TRadioButton(parent);
      radio->setText(shown(c.text));
      radio->setChecked(c.checked);
      return radio;
    }
    case Kind::label: return makeLabel(parent, c);
    case Kind::optionBox: return makeOptionBox(parent, c);
    case Kind::editBox: {
      auto* edit = new TEdit(parent);
      edit->setText(qt(c.initial));
      return edit;
    }
    case Kind::button: {
      auto* button = new TButton(parent);
      button->setText(shown(c.text));
      return button;
    }
    case Kind::panel: {
      auto* panel = new TPanel(parent);
      panel->setBevelOuter(bevelOf(c.bevelOuter));
      panel->setBevelInner(bevelOf(c.bevelInner));
      return panel;
    }
    case Kind::image: return new TImage(parent);
    case Kind::memo: return makeMemo(parent, c);
  }
  throw std::logic_error("a control of no kind");
}

void TForm1::createMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(qt(design::window().menu));
  for (const design::Menu& m : design::menus()) {
    QMenu* const menu = MainMenu1->addMenu(shown(m.text));
    menu->setObjectName(qt(m.name));
    made_[m.name] = menu;
    for (const design::MenuItem& item : m.items) {
      QAction* const action = menu->addAction(shown(item.text));
      action->setObjectName(qt(item.name));
      made_[item.name] = action;
    }
  }
}

QWidget* TForm1::controlNamed(std::string_view name) const { return qobject_cast<QWidget*>(made_.at(name)); }

// Each member is the control of its name, of the kind the design makes it.
void TForm1::takeMembers() {
  const auto take = [this](auto*& member, std::string_view name) {
    member = qobject_cast<std::remove_reference_t<decltype(*member)>*>(made_.at(name));
    if (member == nullptr) {
      throw std::logic_error("the design makes " + std::string(name) + " of another kind");
    }
  };
  take(Bevel1, "Bevel1");
  take(DirectoryListBox1, "DirectoryListBox1");
  take(DriveComboBox1, "DriveComboBox1");
  take(FileListBox1, "FileListBox1");
  take(RadioButton1, "RadioButton1");
  take(Label1, "Label1");
  take(ComboBox2, "ComboBox2");
  take(Label2, "Label2");
  take(ComboBox3, "ComboBox3");
  take(RadioButton2, "RadioButton2");
  take(Label3, "Label3");
  take(ComboBox4, "ComboBox4");
  take(Label4, "Label4");
  take(Edit1, "Edit1");
  take(Label5, "Label5");
  take(ComboBox1, "ComboBox1");
  take(Button1, "Button1");
  take(Panel1, "Panel1");
  take(Panel2, "Panel2");
  take(Image1, "Image1");
  take(Panel3, "Panel3");
  take(Memo1, "Memo1");
  take(Label6, "Label6");
  take(File1, "File1");
  take(Exit1, "Exit1");
  take(Help1, "Help1");
  take(About1, "About1");
}

void TForm1::createAboutShortcut() {
  // The panel has the focus while it shows, so Esc reaches it there.
  aboutBack_ = new QAction(Panel3);
  aboutBack_->setShortcut(Qt::Key_Escape);
  aboutBack_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Panel3->addAction(aboutBack_);
}

// The controls in the design's tab order, each parent's in turn where it stands among
// its own parent's; the first of them is returned. Labels, the bevel, the panels and the
// image never take the focus: they keep Qt's NoFocus and stay out of the chain.
QWidget* TForm1::setUpTabOrder() {
  std::vector<QWidget*> order;
  const std::function<void(std::string_view)> walk = [&](std::string_view parent) {
    std::vector<const design::Control*> children;
    for (const design::Control& c : design::controls()) {
      if (c.parent == parent && c.tabOrder) {
        children.push_back(&c);
      }
    }
    std::sort(children.begin(), children.end(),
              [](const design::Control* a, const design::Control* b) { return *a->tabOrder < *b->tabOrder; });
    for (const design::Control* c : children) {
      QWidget* const control = controlNamed(c->name);
      if (control->focusPolicy() != Qt::NoFocus) {
        order.push_back(control);
      }
      walk(c->name);
    }
  };
  walk({});
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
  return order.empty() ? nullptr : order.front();
}

TForm1::Handler TForm1::handlerNamed(std::string_view name) {
  static const std::pair<std::string_view, Handler> kHandlers[] = {
      {"DriveComboBox1Change", &TForm1::DriveComboBox1Change},
      {"DirectoryListBox1Change", &TForm1::DirectoryListBox1Change},
      {"FileListBox1Click", &TForm1::FileListBox1Click},
      {"Button1Click", &TForm1::Button1Click},
      {"Exit1Click", &TForm1::Exit1Click},
      {"About1Click", &TForm1::About1Click},
      {"Panel3Click", &TForm1::Panel3Click},
      {"Label6Click", &TForm1::Label6Click},
  };
  for (const auto& [known, handler] : kHandlers) {
    if (known == name) {
      return handler;
    }
  }
  throw std::logic_error("the window has no handler " + std::string(name));
}

// Each event the design names, tied to its handler: a control's by the signal its kind
// raises for that event, a menu item's by its being chosen.
void TForm1::connectHandlers() {
  for (const design::Control& c : design::controls()) {
    for (const design::Event& event : c.events) {
      const Handler handler = handlerNamed(event.handler);
      QObject* const control = made_.at(c.name);
      const bool change = event.name == "OnChange";
      const bool click = event.name == "OnClick";
      if (change && c.kind == Kind::driveSelector) {
        connectHandler(static_cast<TDriveComboBox*>(control), &TDriveComboBox::driveChanged, this, handler);
      } else if (change && c.kind == Kind::directoryList) {
        connectHandler(static_cast<TDirectoryListBox*>(control), &TDirectoryListBox::directoryChanged, this, handler);
      } else if (click && c.kind == Kind::fileList) {
        connectHandler(static_cast<TFileListBox*>(control), &TFileListBox::fileClicked, this, handler);
      } else if (click && c.kind == Kind::button) {
        connectHandler(static_cast<TButton*>(control), &QPushButton::clicked, this, handler);
      } else if (click && c.kind == Kind::panel) {
        connectHandler(static_cast<TPanel*>(control), &TPanel::clicked, this, handler);
      } else if (click && c.kind == Kind::label) {
        connectHandler(static_cast<TLabel*>(control), &TLabel::clicked, this, handler);
      } else {
        throw std::logic_error(std::string(c.name) + " raises no " + std::string(event.name));
      }
    }
  }
  for (const design::Menu& menu : design::menus()) {
    for (const design::MenuItem& item : menu.items) {
      connectHandler(static_cast<QAction*>(made_.at(item.name)), &QAction::triggered, this,
                     handlerNamed(item.event.handler));
    }
  }
  connectHandler(aboutBack_, &QAction::triggered, this, &TForm1::Label6Click);
}

void TForm1::closeEvent(QCloseEvent* event) {
  runHandler(this, [this] { FormClose(); });
  event->accept();
}

bool TForm1::focusNextPrevChild(bool next) { return Panel3->isVisible() || QMainWindow::focusNextPrevChild(next); }

void TForm1::showAbout() {
  // Shown again while it shows, it keeps the control it came from.
  if (!Panel3->isVisible()) {
    focusBeforeAbout_ = focusWidget();
  }
  Panel3->show();
  Panel3->setFocus(Qt::OtherFocusReason);
}

void TForm1::hideAbout() {
  Panel3->hide();
  if (focusBeforeAbout_ != nullptr) {
    focusBeforeAbout_->setFocus(Qt::OtherFocusReason);
  }
}

// The start-up picture, the design's, the size of the preview's picture area.
void TForm1::FormCreate() {
  TBitmap ramp;
  ramp.setSize(Image1->width(), Image1->height());
  const BusyCursor busy;
  for (std::int32_t x = 0; x < ramp.width(); ++x) {
    for (std::int32_t y = 0; y < ramp.height(); ++y) {
      ramp.setPixel(x, y, design::startPicture(x, y));
    }
  }
  SourceBitmap = std::make_unique<conversion::Samples>(conversion::Samples::fromBitmap(ramp));
  preview(*SourceBitmap);
}

void TForm1::FormClose() { SourceBitmap.reset(); }

void TForm1::DriveComboBox1Change() { DirectoryListBox1->setDrive(DriveComboBox1->drive()); }

// The new folder's list has nothing selected.
void TForm1::DirectoryListBox1Change() {
  loaded_.selectedIsHeld = false;
  FileListBox1->setDirectory(DirectoryListBox1->directory(), DirectoryListBox1->entries());
}

// Load and preview: the file's samples, the frame the fit rule gives them centred in
// the well, and the preview showing them. Every step that can fail (a bad file, out of
// memory) comes before the window takes anything, and the preview, which needs memory
// for its picture, takes its copy first; SourceBitmap, the frame and the loaded state
// follow by steps that cannot fail. So a failed load leaves the picture, the frame,
// the preview and the held file as they were, and the selected file counts as not
// loaded.
void TForm1::FileListBox1Click() {
  loaded_.selectedIsHeld = false;
  std::string path = selectedFile();
  FileSource file = FileSource::open(path);
  conversion::Samples picture = conversion::Samples::fromFile(file);
  const conversion::Fit fit = conversion::fitFor(picture.width(), picture.height());
  preview(picture);
  *SourceBitmap = std::move(picture);
  Panel2->setGeometry((Panel1->width() - fit.frameWidth) / 2, (Panel1->height() - fit.frameHeight) / 2, fit.frameWidth,
                      fit.frameHeight);
  loaded_ = {.heldFile = std::move(path), .selectedIsHeld = true};
}

// Exactly one radio button is checked, so exactly one page is written.
void TForm1::Button1Click() {
  if (RadioButton1->isChecked()) {
    ToTable();
  }
  if (RadioButton2->isChecked()) {
    ToText();
  }
}

void TForm1::Exit1Click() { close(); }

void TForm1::About1Click() { showAbout(); }

void TForm1::Panel3Click() { hideAbout(); }

void TForm1::Label6Click() { hideAbout(); }

// An opaque picture shows the same over any background, and is not drawn again; nor is
// a picture before the window holds one (the box's first text) or after it closed.
void TForm1::ComboBox1Change() {
  if (SourceBitmap != nullptr && !SourceBitmap->opaque()) {
    preview(*SourceBitmap);
  }
}

void TForm1::ToTable() { writePage(conversion::PageKind::table); }

void TForm1::ToText() { writePage(conversion::PageKind::text); }

// The page is made from the held picture, under the name of the file it came from.
// With nothing selected nothing is written. A selected file that has not loaded is
// refused: the picture held is another file's, or this file's from before it changed.
void TForm1::writePage(conversion::PageKind kind) {
  const BusyCursor busy;
  const std::string selected = selectedFile();
  if (selected.empty()) {
    return;
  }
  if (!loaded_.selectedIsHeld) {
    throw Error(notLoadedMessage(selected), selected);
  }
  // The page beside its picture: a link at its name is replaced, never followed, and
  // the picture itself (a page name that leads to it) is refused.
  PageSink page({.file = conversion::pagePathFor(loaded_.heldFile), .named = false, .picture = loaded_.heldFile});
  conversion::writePage(kind, *SourceBitmap, pageOptions(), page);
}

// Each page option from the control the design gives it, as the user left it.
conversion::PageOptions TForm1::pageOptions() const {
  conversion::PageOptions options;
  for (const design::PageOption option : design::kPageOptions) {
    options[option] = valueOf(made_.at(design::controlOf(option).name));
  }
  return options;
}

// The samples as the page shows them: a grid-sized picture stretched to the grid is the
// picture; one with alpha over the page's background.
void TForm1::preview(const conversion::Samples& picture) {
  const QSize grid(picture.grid().columns, picture.grid().rows);
  if (picture.opaque()) {
    Image1->setPicture(picture.bitmap(), grid);
  } else {
    Image1->setPicture(picture.over(backgroundColour(valueOf(ComboBox1))).bitmap(), grid);
  }
}

std::string TForm1::selectedFile() const { return FileListBox1->fileName(); }

}  // namespace pixtile
