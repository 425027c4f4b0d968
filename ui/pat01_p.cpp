#include "ui/pat01_p.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QWindow>
#include <string>
#include <string_view>
#include <utility>

#include "bmp/bitmap.h"
#include "conversion/sampling_grid.h"
#include "core/error.h"
#include "core/messages.h"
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

constexpr int kClientWidth = 280;
constexpr int kClientHeight = 341;

// Texts are sized in pixels, not points, so the layout stays as designed whatever the
// screen's text size.
constexpr int kWindowFontSize = 12;
constexpr int kOptionFontSize = 11;
constexpr int kFileFontSize = 12;

// A title bar with the system menu and a close box only; the size is fixed.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                         Qt::MSWindowsFixedSizeDialogHint;

QString windowFontFamily() { return QStringLiteral("ＭＳ Ｐゴシック"); }

// Where the window's font is missing, Qt tries these in turn: IPA P Gothic is drawn to
// the same metrics, so texts keep their widths; the others are common Japanese sans
// fonts. Past them Qt falls back to any font that has the glyphs.
void registerFontSubstitutes() {
  QFont::insertSubstitutions(windowFontFamily(), {
                                                     QStringLiteral("IPAPGothic"),
                                                     QStringLiteral("IPA Pゴシック"),
                                                     QStringLiteral("VL PGothic"),
                                                     QStringLiteral("TakaoPGothic"),
                                                     QStringLiteral("Noto Sans CJK JP"),
                                                     QStringLiteral("Source Han Sans JP"),
                                                 });
}

// Only the size is set, so the family comes from the window.
void setPixelSize(QWidget* widget, int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  widget->setFont(font);
}

template <typename Control, typename... Arguments>
Control* place(QWidget* parent, const char* name, int left, int top, int width, int height,
               const Arguments&... arguments) {
  auto* control = new Control(parent, arguments...);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

TLabel* placeLabel(QWidget* parent, const char* name, int left, int top, int width, int height, const QString& text,
                   int pixelSize) {
  auto* label = place<TLabel>(parent, name, left, top, width, height);
  label->setTextFormat(Qt::PlainText);
  // The text starts at the label's top-left corner, however tall the label is.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(text);
  setPixelSize(label, pixelSize);
  label->setFont(narrowedToFit(label->font(), text, width));
  return label;
}

// An option box: a list to pick from and an edit field to type any other value in,
// which is taken as it stands and never added to the list.
TComboBox* placeOptionBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                          const QStringList& items, const QString& initial) {
  auto* box = place<TComboBox>(parent, name, left, top, width, height);
  box->addItems(items);
  box->setCurrentIndex(static_cast<int>(items.indexOf(initial)));
  setPixelSize(box, kOptionFontSize);
  box->fitEditFieldToItems();
  return box;
}

const QStringList& colourNames() {
  static const QStringList kNames = {
      QStringLiteral("BLACK"),  QStringLiteral("BLUE"),   QStringLiteral("BROWN"),  QStringLiteral("CORAL"),
      QStringLiteral("CYAN"),   QStringLiteral("GOLD"),   QStringLiteral("GRAY"),   QStringLiteral("GREEN"),
      QStringLiteral("KHAKI"),  QStringLiteral("ORANGE"), QStringLiteral("ORCHID"), QStringLiteral("PINK"),
      QStringLiteral("PLUM"),   QStringLiteral("PURPLE"), QStringLiteral("RED"),    QStringLiteral("SNOW"),
      QStringLiteral("VIOLET"), QStringLiteral("WHITE"),  QStringLiteral("YELLOW"),
  };
  return kNames;
}

// A text of the window from the catalogue, in the language chosen at start.
QString text(std::string_view key) {
  const std::string_view words = windowText(key);
  return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent, kWindowFlags) {
  registerFontSubstitutes();
  QFont font(windowFontFamily());
  font.setPixelSize(kWindowFontSize);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  setWindowTitle(text("Form1"));

  // The client area below the menu bar; the window is sized to hold exactly it.
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  createControls(client);
  createAboutPanel(client);
  createMenus();
  setUpTabOrder();
  connectHandlers();

  adjustSize();
  // Centred on the whole screen, frame and all, before the first show so that the
  // window never jumps. Once the native window exists the platform can tell the
  // frame's size, where it knows it before the window is on the screen.
  create();
  const QSize outer = size().grownBy(windowHandle()->frameMargins());
  const QRect area = screen()->geometry();
  move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
  FileListBox1->setFocus();

  runHandler(this, [this] { FormCreate(); });
}

void TForm1::createControls(QWidget* client) {
  // Created bottom first: the frame lies under the file-selection controls.
  Bevel1 = place<TBevel>(client, "Bevel1", 8, 8, 265, 137);
  DirectoryListBox1 = place<TDirectoryListBox>(client, "DirectoryListBox1", 16, 16, 120, 97);
  setPixelSize(DirectoryListBox1, kFileFontSize);
  DriveComboBox1 = place<TDriveComboBox>(client, "DriveComboBox1", 16, 120, 120, 18);
  setPixelSize(DriveComboBox1, kFileFontSize);
  // Made with its mask and from the folder the directory list has read, so that the
  // current folder is read once and listed once, already matched.
  FileListBox1 =
      place<TFileListBox>(client, "FileListBox1", 144, 16, 120, 121, QStringLiteral("*.bmp"), *DirectoryListBox1);
  setPixelSize(FileListBox1, kFileFontSize);

  RadioButton1 = place<TRadioButton>(client, "RadioButton1", 8, 168, 121, 17);
  RadioButton1->setText(text("RadioButton1"));
  setPixelSize(RadioButton1, kOptionFontSize);
  Label1 = placeLabel(client, "Label1", 24, 192, 70, 11, text("Label1"), kOptionFontSize);
  ComboBox2 = placeOptionBox(
      client, "ComboBox2", 104, 184, 33, 19,
      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
      QStringLiteral("2"));
  Label2 = placeLabel(client, "Label2", 24, 208, 89, 11, text("Label2"), kOptionFontSize);
  ComboBox3 = placeOptionBox(client, "ComboBox3", 120, 208, 33, 19,
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("6"), QStringLiteral("8")},
                             QStringLiteral("2"));

  // Both radio buttons are children of the client area, which makes them one group.
  RadioButton2 = place<TRadioButton>(client, "RadioButton2", 8, 240, 121, 17);
  RadioButton2->setText(text("RadioButton2"));
  RadioButton2->setChecked(true);
  setPixelSize(RadioButton2, kOptionFontSize);
  Label3 = placeLabel(client, "Label3", 24, 264, 52, 11, text("Label3"), kOptionFontSize);
  ComboBox4 = placeOptionBox(client, "ComboBox4", 80, 256, 33, 19,
                             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                             QStringLiteral("1"));
  Label4 = placeLabel(client, "Label4", 24, 280, 28, 11, text("Label4"), kOptionFontSize);
  Edit1 = place<TEdit>(client, "Edit1", 56, 280, 25, 20);
  Edit1->setText(QStringLiteral("●"));

  Label5 = placeLabel(client, "Label5", 24, 304, 50, 11, text("Label5"), kOptionFontSize);
  ComboBox1 = placeOptionBox(client, "ComboBox1", 80, 304, 65, 19, colourNames(), QStringLiteral("BLACK"));

  Button1 = place<TButton>(client, "Button1", 160, 280, 113, 41);
  Button1->setText(text("Button1"));

  Panel1 = place<TPanel>(client, "Panel1", 168, 160, 97, 97);
  Panel2 = place<TPanel>(Panel1, "Panel2", 8, 32, 81, 33);
  Panel2->setBevelInner(TPanel::Bevel::lowered);
  // The picture area fills the frame inside its bevels.
  const QRect area = Panel2->clientRect();
  Image1 = place<TImage>(Panel2, "Image1", area.x(), area.y(), area.width(), area.height());
}

void TForm1::createAboutPanel(QWidget* client) {
  // Created last, so that it lies over every other control when shown.
  Panel3 = place<TPanel>(client, "Panel3", 0, 0, kClientWidth, kClientHeight);
  Panel3->hide();
  Memo1 = place<QPlainTextEdit>(Panel3, "Memo1", 1, 1, 278, 304);
  Memo1->setPlainText(text("Memo1"));
  // A narrow margin: the whole text, credits included, shows without scrolling.
  Memo1->document()->setDocumentMargin(1);
  Memo1->setReadOnly(true);
  // Disabled: greyed, and neither selectable nor focusable.
  Memo1->setEnabled(false);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setPixelSize(Memo1, kOptionFontSize);
  Label6 = placeLabel(Panel3, "Label6", 128, 320, 22, 12, text("Label6"), kWindowFontSize);
  // The panel has the focus while it shows, so Esc reaches it there.
  aboutBack_ = new QAction(Panel3);
  aboutBack_->setShortcut(Qt::Key_Escape);
  aboutBack_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Panel3->addAction(aboutBack_);
}

void TForm1::createMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  File1 = MainMenu1->addMenu(text("File1"));
  File1->setObjectName(QStringLiteral("File1"));
  Exit1 = File1->addAction(text("Exit1"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  Help1 = MainMenu1->addMenu(text("Help1"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = Help1->addAction(text("About1"));
  About1->setObjectName(QStringLiteral("About1"));
}

void TForm1::setUpTabOrder() {
  // Labels, the bevel, the panels and the image never take the focus: they keep Qt's
  // NoFocus. The rest follow one another in this order.
  QWidget* const order[] = {FileListBox1, DirectoryListBox1, DriveComboBox1, RadioButton1, RadioButton2, Button1,
                            ComboBox1,    ComboBox2,         ComboBox3,      ComboBox4,    Edit1,        Memo1};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

void TForm1::connectHandlers() {
  connectHandler(DriveComboBox1, &TDriveComboBox::driveChanged, this, &TForm1::DriveComboBox1Change);
  connectHandler(DirectoryListBox1, &TDirectoryListBox::directoryChanged, this, &TForm1::DirectoryListBox1Change);
  connectHandler(FileListBox1, &TFileListBox::fileClicked, this, &TForm1::FileListBox1Click);
  connectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connectHandler(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connectHandler(About1, &QAction::triggered, this, &TForm1::About1Click);
  connectHandler(Panel3, &TPanel::clicked, this, &TForm1::Panel3Click);
  connectHandler(Label6, &TLabel::clicked, this, &TForm1::Label6Click);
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

// The start-up picture: a ramp from black on the left to dark cyan on the right, the
// size of the preview's picture area, the same in every row.
void TForm1::FormCreate() {
  TBitmap ramp;
  ramp.setSize(Image1->width(), Image1->height());
  const BusyCursor busy;
  for (std::int32_t x = 0; x < ramp.width(); ++x) {
    // Red 0, green x and blue x: x stays below 256 in the frame's picture area.
    const auto level = static_cast<std::uint8_t>(x);
    for (std::int32_t y = 0; y < ramp.height(); ++y) {
      ramp.setPixel(x, y, Colour::fromRgb(0, level, level));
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

conversion::PageOptions TForm1::pageOptions() const {
  return {.bgColor = ComboBox1->currentText().toStdString(),
          .cellSpacing = ComboBox2->currentText().toStdString(),
          .cellSize = ComboBox3->currentText().toStdString(),
          .fontSize = ComboBox4->currentText().toStdString(),
          .character = Edit1->text().toStdString()};
}

// The samples as they are: a grid-sized picture stretched to the grid is the picture.
void TForm1::preview(const conversion::Samples& picture) {
  Image1->setPicture(picture.bitmap(), QSize(picture.grid().columns, picture.grid().rows));
}

std::string TForm1::selectedFile() const { return FileListBox1->fileName(); }

}  // namespace pixtile
