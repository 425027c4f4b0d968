// The window at work, driven with real input events on BMP files in a temporary folder:
// choosing files, the preview, the create button in both modes, every failure and the
// About panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>

#include "conversion/page_writer.h"
#include "conversion/picture_sources.h"
#include "platform/widgets/application.h"
#include "platform/widgets/file_controls.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panels.h"
#include "testing/qt_test_support.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"
#include "ui/pat01_p.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;
using testing::qtPath;

// Every pixel's colour tells its place: red x, green y, blue 0x80.
std::uint32_t colourAt(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(x & 0xFF) | static_cast<std::uint32_t>(y & 0xFF) << 8 | 0x800000u;
}

void writePicture(const fs::path& path, std::int32_t width, std::int32_t height) {
  testing::writeBmpFile(path, {.width = width, .height = height},
                        [](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
}

// The files in a folder, as a set of names.
std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// What the preview shows, pixel for pixel, as 0x00BBGGRR colours.
std::vector<std::uint32_t> shownPixels(QWidget* image) {
  const QImage shown = image->grab().toImage();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb rgb = shown.pixel(x, y);
      pixels.push_back(static_cast<std::uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
    }
  }
  return pixels;
}

// The colours of the grid's samples of a width x height picture made by writePicture,
// row by row: what the preview must show.
std::vector<std::uint32_t> samplesOf(std::int32_t width, std::int32_t height) {
  const conversion::Grid grid = conversion::gridOf(conversion::fitFrame(width, height));
  std::vector<std::uint32_t> samples;
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    for (std::int32_t column = 1; column <= grid.columns; ++column) {
      samples.push_back(colourAt(conversion::sampleX(column, grid, width), conversion::sampleY(row, grid, height)));
    }
  }
  return samples;
}

enum class Page { table, text };

// The page the core writes for a picture file, written elsewhere so as to compare.
std::string corePage(const fs::path& picture, Page page, const conversion::PageOptions& options) {
  const testing::TempDir elsewhere;
  TBitmap bitmap;
  bitmap.loadFromFile(picture.string());
  const conversion::BitmapPicture source(bitmap);
  const conversion::ConversionInput input{.sourcePath = elsewhere.file("copy.bmp"),
                                          .picture = source,
                                          .grid = conversion::gridOf(conversion::fitFrame(bitmap.width(), bitmap.height())),
                                          .options = options};
  page == Page::table ? conversion::writeTablePage(input) : conversion::writeTextPage(input);
  return testing::readFile(conversion::pagePathFor(input.sourcePath));
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    writePicture(folder() / "small.bmp", 40, 30);
    writePicture(folder() / "wide.bmp", 160, 100);
    testing::writeFile(folder() / "letter.bmp", "Dear reader, this is a letter and no picture at all.\n");
    std::string cut = testing::readFile(folder() / "small.bmp");
    cut.resize(cut.size() / 2);
    testing::writeFile(folder() / "cut.bmp", cut);
    writePicture(folder() / "gone.bmp", 10, 10);
    fs::create_directory(folder() / "sub");
    writePicture(folder() / "sub" / "other.bmp", 8, 8);

    inFolder_.emplace(folder());
    form_ = std::make_unique<TForm1>();
    form_->show();
    QApplication::processEvents();
    TApplication::instance().setErrorSink([this](const QString& message) {
      messages_.append(message);
      cursorAtError_ = QApplication::overrideCursor() != nullptr;
    });
  }

  void TearDown() override {
    TApplication::instance().setErrorSink({});
    form_.reset();
  }

  fs::path folder() const { return temp_.path(); }

  template <typename Control = QWidget>
  Control* control(const char* name) {
    auto* found = form_->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // A click on the file's name in the file list.
  void choose(const QString& name) {
    auto* files = control<TFileListBox>("FileListBox1");
    const auto found = files->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
  }

  void press() { QTest::mouseClick(control("Button1"), Qt::LeftButton); }

  void clickOn(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

  // Picks an item of the menu bar with the mouse, as the user does.
  void chooseFromMenu(const char* menuName, const char* itemName) {
    auto* bar = control<QMenuBar>("MainMenu1");
    auto* menu = control<QMenu>(menuName);
    clickOn(bar, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible()) << menuName;
    clickOn(menu, menu->actionGeometry(control<QAction>(itemName)).center());
  }

  std::string page(const std::string& picture) { return testing::readFile(folder() / (picture + ".htm")); }

  QRect frame() { return control("Panel2")->geometry(); }

  testing::TempDir temp_;
  std::optional<testing::CurrentFolder> inFolder_;
  std::unique_ptr<TForm1> form_;
  QStringList messages_;
  bool cursorAtError_ = false;
};

TEST_F(WindowTest, StartsWithTheRampAndWritesNothingUntilAFileIsChosen) {
  EXPECT_TRUE(control<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_EQ(control<TFileListBox>("FileListBox1")->fileName(), "");
  std::vector<std::uint32_t> ramp;
  for (std::int32_t y = 0; y < 29; ++y) {
    for (std::int32_t x = 0; x < 77; ++x) {
      ramp.push_back(static_cast<std::uint32_t>(x << 8 | x << 16));
    }
  }
  EXPECT_EQ(shownPixels(control("Image1")), ramp);

  const auto before = filesIn(folder());
  press();
  control<QRadioButton>("RadioButton1")->click();
  press();
  EXPECT_EQ(filesIn(folder()), before);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, ChosenPictureIsFittedPreviewedAndWrittenInEitherMode) {
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    QRect frame;
  } pictures[] = {
      {"small.bmp", 40, 30, {26, 31, 44, 34}},
      {"wide.bmp", 160, 100, {6, 22, 84, 52}},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    choose(picture.name);
    EXPECT_EQ(frame(), picture.frame);
    EXPECT_EQ(control("Image1")->geometry(), QRect(2, 2, picture.frame.width() - 4, picture.frame.height() - 4));
    EXPECT_EQ(shownPixels(control("Image1")), samplesOf(picture.width, picture.height));

    press();
    EXPECT_EQ(page(picture.name), corePage(folder() / picture.name, Page::text, {}));
    control<QRadioButton>("RadioButton1")->click();
    press();
    EXPECT_EQ(page(picture.name), corePage(folder() / picture.name, Page::table, {}));
    control<QRadioButton>("RadioButton2")->click();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

TEST_F(WindowTest, ChangedOptionsReachThePage) {
  choose("small.bmp");
  const auto retype = [](QWidget* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(field) != nullptr ? qobject_cast<QLineEdit*>(field)
                                                            : qobject_cast<QComboBox*>(field)->lineEdit();
    edit->selectAll();
    // Key events carrying the text, as an input method delivers it: QTest's own key
    // clicks know only ASCII.
    for (const QChar character : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
    }
  };
  retype(control("ComboBox1"), "SNOW");
  retype(control("ComboBox4"), "+2");
  retype(control("Edit1"), "■");
  press();
  EXPECT_EQ(page("small.bmp"),
            corePage(folder() / "small.bmp", Page::text, {.bgColor = "SNOW", .fontSize = "+2", .character = "■"}));

  retype(control("ComboBox2"), "0");
  retype(control("ComboBox3"), "8");
  control<QRadioButton>("RadioButton1")->click();
  press();
  EXPECT_EQ(page("small.bmp"), corePage(folder() / "small.bmp", Page::table,
                                        {.bgColor = "SNOW", .cellSpacing = "0", .cellSize = "8"}));
}

TEST_F(WindowTest, KeyboardChoosesFilesToo) {
  auto* files = control<TFileListBox>("FileListBox1");
  files->setFocus();
  // The list is sorted: cut, gone, letter, small, wide. Each step down loads the file
  // it reaches, and the ones before small.bmp cannot be read.
  for (int step = 0; step < 5 && files->fileName() != qtPath(folder() / "small.bmp"); ++step) {
    QTest::keyClick(files, Qt::Key_Down);
  }
  EXPECT_EQ(files->fileName(), qtPath(folder() / "small.bmp"));
  EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
  EXPECT_FALSE(messages_.isEmpty());
}

TEST_F(WindowTest, FilesThatCannotBeReadKeepThePreviousPictureAndWriteNothing) {
  choose("wide.bmp");
  const QRect wideFrame = frame();
  const auto widePreview = shownPixels(control("Image1"));
  fs::remove(folder() / "gone.bmp");
  const auto before = filesIn(folder());

  const std::pair<QString, QString> failures[] = {
      {"letter.bmp", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."},
      {"cut.bmp", "ｽﾄﾘｰﾑからの読み込みｴﾗｰ."},
      {"gone.bmp", "ﾌｧｲﾙ " + qtPath(folder() / "gone.bmp") + " は開けません."},
  };
  for (const auto& [name, message] : failures) {
    SCOPED_TRACE(name.toStdString());
    messages_.clear();
    choose(name);
    EXPECT_EQ(messages_, QStringList{message});
    EXPECT_EQ(control<TFileListBox>("FileListBox1")->fileName(), qtPath(folder() / name.toStdString()));
    EXPECT_EQ(frame(), wideFrame);
    EXPECT_EQ(shownPixels(control("Image1")), widePreview);

    messages_.clear();
    press();
    EXPECT_EQ(messages_, QStringList{"ﾌｧｲﾙ " + qtPath(folder() / name.toStdString()) +
                                     " の画像を読み込めなかったので、HTMLを作成できません."});
    EXPECT_EQ(filesIn(folder()), before);
  }

  // Once mended, a click on the file reads it again.
  writePicture(folder() / "letter.bmp", 40, 30);
  messages_.clear();
  choose("letter.bmp");
  EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
  press();
  EXPECT_EQ(page("letter.bmp"), corePage(folder() / "letter.bmp", Page::text, {}));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

TEST_F(WindowTest, FailedWriteShowsTheIoMessageWithTheCursorRestored) {
  choose("small.bmp");
  fs::create_directory(folder() / "small.bmp.htm");
  press();
  EXPECT_EQ(messages_, QStringList{"ﾌｧｲﾙへのｱｸｾｽが拒否されました."});
  EXPECT_FALSE(cursorAtError_);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, NewFolderKeepsThePreviewButClearsTheChoice) {
  choose("small.bmp");
  const auto preview = shownPixels(control("Image1"));
  auto* folders = control<TDirectoryListBox>("DirectoryListBox1");
  const auto sub = folders->findItems("sub", Qt::MatchExactly);
  ASSERT_EQ(sub.size(), 1);
  const QPoint at = folders->visualItemRect(sub.first()).center();
  QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);

  auto* files = control<TFileListBox>("FileListBox1");
  EXPECT_EQ(files->directory(), qtPath(folder() / "sub"));
  EXPECT_EQ(files->count(), 1);
  EXPECT_EQ(files->fileName(), "");
  EXPECT_EQ(shownPixels(control("Image1")), preview);
  const auto before = filesIn(folder());
  press();
  EXPECT_EQ(filesIn(folder()), before);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

TEST_F(WindowTest, AboutPanelComesFromTheMenuAndGoesWithAClickLeavingTheOptions) {
  choose("small.bmp");
  control<QRadioButton>("RadioButton1")->click();
  control<QComboBox>("ComboBox3")->setCurrentIndex(4);
  const auto options = [this] {
    return QStringList{control<QComboBox>("ComboBox1")->currentText(), control<QComboBox>("ComboBox2")->currentText(),
                       control<QComboBox>("ComboBox3")->currentText(), control<QComboBox>("ComboBox4")->currentText(),
                       control<QLineEdit>("Edit1")->text(),
                       control<QRadioButton>("RadioButton1")->isChecked() ? "table" : "text",
                       control<TFileListBox>("FileListBox1")->fileName()};
  };
  const QStringList before = options();
  auto* about = control<TPanel>("Panel3");
  const std::pair<QWidget*, QPoint> clicks[] = {
      {control("Memo1"), QPoint(100, 150)},    // on the text
      {about, QPoint(40, 325)},                // on the panel beside the link
      {control("Label6"), QPoint(8, 6)},       // on "戻る"
  };
  for (const auto& [target, at] : clicks) {
    SCOPED_TRACE(target->objectName().toStdString());
    chooseFromMenu("Help1", "About1");
    EXPECT_TRUE(about->isVisible());
    clickOn(target, at);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(options(), before);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

TEST_F(WindowTest, ExitClosesTheWindow) {
  chooseFromMenu("File1", "Exit1");
  EXPECT_FALSE(form_->isVisible());
}

// Once with the real error box rather than the tests' sink.
TEST_F(WindowTest, ErrorBoxIsModalWithTheToolsTitleTheErrorIconAndOk) {
  TApplication::instance().setErrorSink({});
  QString seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = box->windowTitle() + "|" + box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->parentWidget(), form_.get());
    EXPECT_TRUE(box->isModal());
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  choose("letter.bmp");
  EXPECT_EQ(seen, "Pixtile|ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace pixtile
