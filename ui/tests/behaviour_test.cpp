// The window at work, driven with real input events on pictures in a temporary folder:
// choosing files, the preview, the create button in both modes, every failure and the
// About panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/css_colours.h"
#include "core/error.h"
#include "core/language.h"
#include "system/file_source.h"
#include "system/page_sink.h"
#include "widgets/application.h"
#include "widgets/file_controls.h"
#include "widgets/image.h"
#include "widgets/label.h"
#include "widgets/panels.h"
#include "testing/qt_test_support.h"
#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/failing_allocator.h"
#include "testing/picture_file.h"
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
  const conversion::Grid grid = conversion::gridFor(width, height);
  std::vector<std::uint32_t> samples;
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    for (std::int32_t column = 1; column <= grid.columns; ++column) {
      samples.push_back(colourAt(conversion::sampleX(column, grid, width), conversion::sampleY(row, grid, height)));
    }
  }
  return samples;
}

using Page = conversion::PageKind;

// The page the core writes for a picture file loaded whole, written elsewhere so as to
// compare.
std::string corePage(const fs::path& picture, conversion::PageKind kind, const conversion::PageOptions& options) {
  const testing::TempDir elsewhere;
  TBitmap bitmap;
  testing::loadFromFile(bitmap, picture.string());
  const std::string page = elsewhere.file("copy.bmp.htm");
  PageSink sink({.file = page});
  conversion::writePage(kind, conversion::Samples::fromBitmap(bitmap), options, sink);
  return testing::readFile(page);
}

// Where two pages first differ: that line of each; empty when they are the same. Pages
// run to thousands of lines, so a failure shows only the line that matters.
std::string pageDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) {
    return {};
  }
  const auto at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
  // Just after the line end before the first difference; rfind's npos + 1 is 0.
  const std::size_t lineStart = at == 0 ? 0 : actual.rfind('\n', at - 1) + 1;
  const auto lineOf = [&](const std::string& page) {
    const std::size_t end = page.find('\n', lineStart);
    return page.substr(lineStart, end == std::string::npos ? std::string::npos : end + 1 - lineStart);
  };
  const auto number = std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n') + 1;
  return "line " + std::to_string(number) + ": " + ::testing::PrintToString(lineOf(actual)) + " instead of " +
         ::testing::PrintToString(lineOf(expected));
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

  // A double click on the folder's name in the folder list, after the click that
  // selects it, as the user opens a folder.
  void openFolder(const QString& name) {
    auto* folders = control<TDirectoryListBox>("DirectoryListBox1");
    const auto found = folders->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    const QPoint at = folders->visualItemRect(found.first()).center();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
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

// How often folders are opened to be read, as the system tells it (inotify). Their
// closings are watched too, so that the system, which folds an event into the same one
// before it when neither has been read, cannot fold one opening into another.
class FolderReads {
public:
  FolderReads() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FolderReads() { close(fd_); }
  FolderReads(const FolderReads&) = delete;
  FolderReads& operator=(const FolderReads&) = delete;

  void watch(const fs::path& folder) {
    inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE | IN_ONLYDIR);
  }

  // The openings of the watched folders themselves since the last call.
  int count() {
    int opened = 0;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t got = 0; (got = read(fd_, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        opened += (event->mask & IN_OPEN) != 0 && event->len == 0 ? 1 : 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opened;
  }

private:
  int fd_;
};

// The window reads its folder once when it starts, and a folder it opens by a double
// click once too, for both lists.
TEST(FolderReadingTest, AFolderIsReadOnceForBothLists) {
  const testing::TempDir temp;
  writePicture(temp.path() / "a.bmp", 4, 4);
  testing::writeFile(temp.path() / "notes.txt", "");
  fs::create_directories(temp.path() / "sub" / "deeper");
  writePicture(temp.path() / "sub" / "b.BMP", 4, 4);
  FolderReads reads;
  reads.watch(temp.path());
  reads.watch(temp.path() / "sub");
  const testing::CurrentFolder inFolder(temp.path());
  TForm1 form;
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(reads.count(), 1);
  auto* files = form.findChild<TFileListBox*>(QStringLiteral("FileListBox1"));
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "a.bmp");

  auto* folders = form.findChild<TDirectoryListBox*>(QStringLiteral("DirectoryListBox1"));
  const auto sub = folders->findItems(QStringLiteral("sub"), Qt::MatchExactly);
  ASSERT_EQ(sub.size(), 1);
  const QPoint at = folders->visualItemRect(sub.first()).center();
  QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(reads.count(), 1);
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "b.BMP");
  EXPECT_EQ(folders->findItems(QStringLiteral("deeper"), Qt::MatchExactly).size(), 1);
}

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

// The page the converter writes for a picture file: its samples read from the file by
// the reader its first bytes pick.
std::string convertersPage(const fs::path& picture, conversion::PageKind kind, const conversion::PageOptions& options) {
  const testing::TempDir elsewhere;
  const std::string page = elsewhere.file("copy.htm");
  FileSource file = FileSource::open(picture.string());
  PageSink sink({.file = page});
  conversion::writePage(kind, conversion::Samples::fromFile(file), options, sink);
  return testing::readFile(page);
}

// Writes pictures into folder with Debian's tools, as script says.
void makePictures(const fs::path& folder, const std::string& script) {
  testing::ChildProcess child({"sh", "-c", script},
                              {.folder = folder, .variables = {}, .outputFd = -1, .errorFd = -1, .inputFd = -1});
  ASSERT_EQ(child.wait(std::chrono::seconds(60)), 0) << script;
}

// The samples of a picture file as the page shows them over bgColor's colour, 0x00BBGGRR.
std::vector<std::uint32_t> shownOver(const fs::path& picture, const std::string& bgColor) {
  FileSource file = FileSource::open(picture.string());
  const conversion::Samples samples = conversion::Samples::fromFile(file).over(backgroundColour(bgColor));
  std::vector<std::uint32_t> colours;
  for (std::int32_t row = 0; row < samples.grid().rows; ++row) {
    for (const Colour colour : samples.row(row)) {
      colours.push_back(static_cast<std::uint32_t>(colour.red() | colour.green() << 8 | colour.blue() << 16));
    }
  }
  return colours;
}

// Every kind the readers read is listed by its usual names in any case, loaded, fitted
// as it stands (a JPEG turned by its EXIF orientation stands up) and written, in both
// modes, as the page the converter writes of the same file; other files are not listed.
TEST_F(WindowTest, ListsLoadsAndWritesEveryKindAsTheConverterDoes) {
  makePictures(folder(),
               "/usr/bin/convert rose: -resize 120x90! photo.ppm && "
               "/usr/bin/convert photo.ppm -alpha set -channel A -fx 'i/w' +channel alpha.png && "
               "/usr/bin/python3 -c \"from PIL import Image; e=Image.Exif(); e[0x0112]=6; "
               "Image.open('photo.ppm').save('turned.jpg', 'JPEG', exif=e.tobytes())\" && "
               "cp turned.jpg TURNED.JPEG && /usr/bin/convert photo.ppm picture.gif && "
               "cwebp -quiet alpha.png -o picture.webp && /usr/bin/convert alpha.png bmp5.bmp && "
               "cp photo.ppm photo.dib.txt");
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  auto* files = control<TFileListBox>("FileListBox1");
  QStringList listed;
  for (int i = 0; i < files->count(); ++i) {
    listed.append(files->item(i)->text());
  }
  for (const char* name : {"photo.ppm", "photo.dib.txt"}) {
    EXPECT_FALSE(listed.contains(QString::fromLatin1(name))) << name;
  }
  const struct {
    const char* name;
    QRect frame;
  } pictures[] = {
      {"alpha.png", {6, 17, 84, 63}},   {"turned.jpg", {17, 6, 63, 84}},   {"TURNED.JPEG", {17, 6, 63, 84}},
      {"picture.gif", {6, 17, 84, 63}}, {"picture.webp", {6, 17, 84, 63}}, {"bmp5.bmp", {6, 17, 84, 63}},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    EXPECT_TRUE(listed.contains(QString::fromLatin1(picture.name)));
    choose(QString::fromLatin1(picture.name));
    EXPECT_EQ(frame(), picture.frame);
    EXPECT_EQ(shownPixels(control("Image1")), shownOver(folder() / picture.name, "BLACK"));
    press();
    EXPECT_EQ(pageDifference(page(picture.name), convertersPage(folder() / picture.name, Page::text, {})), "");
    control<QRadioButton>("RadioButton1")->click();
    press();
    EXPECT_EQ(pageDifference(page(picture.name), convertersPage(folder() / picture.name, Page::table, {})), "");
    control<QRadioButton>("RadioButton2")->click();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

// The preview shows a picture with alpha over the colour BGCOLOR names, drawn again as
// its text changes, typed or chosen, a text that names no colour giving black; an
// opaque picture's preview stays as it was.
TEST_F(WindowTest, PreviewFollowsBgcolorForAPictureWithAlphaOnly) {
  makePictures(folder(),
               "/usr/bin/convert rose: -alpha set -channel A -fx 'i/w' +channel alpha.png && "
               "/usr/bin/convert rose: opaque.png");
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  auto* bgColor = control<QComboBox>("ComboBox1");
  choose("alpha.png");
  EXPECT_EQ(shownPixels(control("Image1")), shownOver(folder() / "alpha.png", "BLACK"));
  for (const char* text : {"WHITE", "#3366cc", "Snow", "no colour"}) {
    SCOPED_TRACE(text);
    bgColor->setCurrentText(QString::fromLatin1(text));
    EXPECT_EQ(shownPixels(control("Image1")), shownOver(folder() / "alpha.png", text));
  }
  EXPECT_NE(shownOver(folder() / "alpha.png", "WHITE"), shownOver(folder() / "alpha.png", "BLACK"));
  bgColor->setCurrentIndex(bgColor->findText("YELLOW"));
  EXPECT_EQ(shownPixels(control("Image1")), shownOver(folder() / "alpha.png", "YELLOW"));

  choose("opaque.png");
  const std::vector<std::uint32_t> opaque = shownPixels(control("Image1"));
  for (const char* text : {"WHITE", "RED"}) {
    bgColor->setCurrentText(QString::fromLatin1(text));
    EXPECT_EQ(shownPixels(control("Image1")), opaque) << text;
  }
  EXPECT_EQ(opaque, shownOver(folder() / "opaque.png", "BLACK"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

// The frame the fit rule gives stands centred in the well, each division truncated,
// for every kind of fit: these and the pictures of the tests above and below.
TEST_F(WindowTest, EveryFrameStandsCentredInTheWell) {
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    QRect frame;
  } pictures[] = {
      {"one.bmp", 1, 1, {46, 46, 5, 5}},
      {"below.bmp", 79, 79, {7, 7, 83, 83}},
      {"at.bmp", 80, 80, {6, 6, 84, 84}},  // 80 is not below 80: scaled
      {"tall.bmp", 50, 80, {22, 6, 52, 84}},
      {"square.bmp", 100, 100, {6, 6, 84, 84}},
      // The frames of pictures 2^31 - 1 pixels long and 10^9 across.
      {"long.bmp", 2147, 1000, {6, 29, 84, 39}},
      {"high.bmp", 1000, 2147, {29, 6, 39, 84}},
  };
  for (const auto& picture : pictures) {
    writePicture(folder() / picture.name, picture.width, picture.height);
  }
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    choose(picture.name);
    EXPECT_EQ(frame(), picture.frame);
    EXPECT_EQ(control("Image1")->geometry(), QRect(2, 2, picture.frame.width() - 4, picture.frame.height() - 4));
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
  EXPECT_EQ(page("small.bmp"),
            corePage(folder() / "small.bmp", Page::table, {.bgColor = "SNOW", .cellSpacing = "0", .cellSize = "8"}));
}

TEST_F(WindowTest, KeyboardChoosesFilesToo) {
  auto* files = control<TFileListBox>("FileListBox1");
  files->setFocus();
  // The list is sorted: cut, gone, letter, small, wide. Each step down loads the file
  // it reaches, and the ones before small.bmp cannot be read.
  for (int step = 0; step < 5 && files->fileName() != (folder() / "small.bmp").string(); ++step) {
    QTest::keyClick(files, Qt::Key_Down);
  }
  EXPECT_EQ(files->fileName(), (folder() / "small.bmp").string());
  EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
  EXPECT_FALSE(messages_.isEmpty());
}

// A drag with the button held loads the file it starts on, at the press, and the one it
// ends on, at the release, but none that it only passes over: pressed on gone.bmp,
// dragged over letter.bmp, which is no picture, and released on small.bmp.
TEST_F(WindowTest, ADragLoadsWhereItStartsAndWhereItEndsOnly) {
  auto* files = control<TFileListBox>("FileListBox1");
  const auto at = [&](const QString& name) {
    const auto found = files->findItems(name, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    return found.isEmpty() ? QPoint() : files->visualItemRect(found.first()).center();
  };
  QTest::mousePress(files->viewport(), Qt::LeftButton, {}, at("gone.bmp"));
  EXPECT_EQ(files->fileName(), (folder() / "gone.bmp").string());
  EXPECT_EQ(frame(), QRect(41, 41, 14, 14));
  QTest::mouseMove(files->viewport(), at("letter.bmp"));
  QTest::mouseMove(files->viewport(), at("small.bmp"));
  EXPECT_EQ(frame(), QRect(41, 41, 14, 14));
  QTest::mouseRelease(files->viewport(), Qt::LeftButton, {}, at("small.bmp"));

  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
  EXPECT_EQ(files->fileName(), (folder() / "small.bmp").string());
  EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
  EXPECT_EQ(shownPixels(control("Image1")), samplesOf(40, 30));
  press();
  EXPECT_TRUE(fs::exists(folder() / "small.bmp.htm"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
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
    EXPECT_EQ(control<TFileListBox>("FileListBox1")->fileName(), (folder() / name.toStdString()).string());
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

// A page name that leads to the picture itself (a link beside it) is refused before
// anything is written, naming both: the picture stays whole, the link a link.
TEST_F(WindowTest, PageThatIsThePictureItselfIsRefused) {
  const std::string picture = testing::readFile(folder() / "small.bmp");
  fs::create_symlink("small.bmp", folder() / "small.bmp.htm");
  choose("small.bmp");
  press();
  ASSERT_EQ(messages_.size(), 1);
  const QString said = messages_.first();
  EXPECT_TRUE(said.startsWith(QStringLiteral("ページ ")) && said.contains(QStringLiteral("small.bmp.htm と画像 ")) &&
              said.endsWith(QStringLiteral("small.bmp は同じファイルです.")))
      << said.toStdString();
  EXPECT_FALSE(cursorAtError_);
  EXPECT_EQ(testing::readFile(folder() / "small.bmp"), picture);
  EXPECT_TRUE(fs::is_symlink(folder() / "small.bmp.htm"));
}

TEST_F(WindowTest, NewFolderKeepsThePreviewButClearsTheChoice) {
  choose("small.bmp");
  const auto preview = shownPixels(control("Image1"));
  openFolder("sub");

  auto* files = control<TFileListBox>("FileListBox1");
  EXPECT_EQ(files->directory(), (folder() / "sub").string());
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
    return QStringList{control<QComboBox>("ComboBox1")->currentText(),
                       control<QComboBox>("ComboBox2")->currentText(),
                       control<QComboBox>("ComboBox3")->currentText(),
                       control<QComboBox>("ComboBox4")->currentText(),
                       control<QLineEdit>("Edit1")->text(),
                       control<QRadioButton>("RadioButton1")->isChecked() ? "table" : "text",
                       QString::fromStdString(control<TFileListBox>("FileListBox1")->fileName())};
  };
  const QStringList before = options();
  auto* about = control<TPanel>("Panel3");
  const std::pair<QWidget*, QPoint> clicks[] = {
      {control("Memo1"), QPoint(100, 150)},  // on the text
      {about, QPoint(40, 325)},              // on the panel beside the link
      {control("Label6"), QPoint(8, 6)},     // on "戻る"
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

// The message the create button gives for a selected file that has not loaded.
QString refusalFor(const fs::path& picture) {
  return "ﾌｧｲﾙ " + qtPath(picture) + " の画像を読み込めなかったので、HTMLを作成できません.";
}

// A file that loaded once and then changed: chosen again it no longer loads, and its
// page must not be written from the picture it had before.
TEST_F(WindowTest, AFileThatNoLongerLoadsIsRefusedThoughItsEarlierPictureIsShown) {
  choose("small.bmp");
  const QRect smallFrame = frame();
  const auto smallPreview = shownPixels(control("Image1"));
  testing::writeFile(folder() / "small.bmp", testing::readFile(folder() / "letter.bmp"));
  choose("small.bmp");
  EXPECT_EQ(messages_, QStringList{"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."});
  EXPECT_EQ(frame(), smallFrame);
  EXPECT_EQ(shownPixels(control("Image1")), smallPreview);

  messages_.clear();
  press();
  EXPECT_EQ(messages_, QStringList{refusalFor(folder() / "small.bmp")});
  EXPECT_FALSE(fs::exists(folder() / "small.bmp.htm"));
}

// Out of memory at each step of a load in turn: after small.bmp has loaded, the file
// list's click on wide.bmp runs with the first, then the second, ... allocation of its
// handler failing. Each failure says so and leaves small.bmp's picture, frame and
// preview; the failed file is refused, and small.bmp chosen again writes its page. The
// click whose allocations all go through loads wide.bmp whole. Spared are those that
// Qt's widgets make for their own bookkeeping when the frame and the preview move,
// which no Qt program survives failing.
TEST_F(WindowTest, RunningOutOfMemoryAtAnyStepOfALoadKeepsThePreviousPicture) {
  auto* files = control<TFileListBox>("FileListBox1");
  const int wideRow = files->row(files->findItems("wide.bmp", Qt::MatchExactly).first());
  const QRect smallFrame(26, 31, 44, 34);
  const auto smallPreview = samplesOf(40, 30);
  const std::string smallPage = corePage(folder() / "small.bmp", Page::text, {});
  std::size_t failing = 1;
  for (;; ++failing) {
    SCOPED_TRACE(::testing::Message() << "allocation " << failing << " failing");
    choose("small.bmp");
    // The selection moves in silence, so that the watch sees the click's handler alone.
    {
      const QSignalBlocker quiet(files);
      files->setCurrentRow(wideRow);
    }
    messages_.clear();
    bool failed = false;
    {
      const testing::AllocationWatch watch(failing, "libQt6Widgets");
      emit files->fileClicked();
      failed = watch.failed();
    }
    if (!failed) {
      break;
    }
    EXPECT_EQ(messages_, QStringList{"メモリが足りません."});
    EXPECT_EQ(frame(), smallFrame);
    EXPECT_EQ(shownPixels(control("Image1")), smallPreview);

    messages_.clear();
    press();
    EXPECT_EQ(messages_, QStringList{refusalFor(folder() / "wide.bmp")});
    EXPECT_FALSE(fs::exists(folder() / "wide.bmp.htm"));
    choose("small.bmp");
    press();
    EXPECT_EQ(page("small.bmp"), smallPage);
  }
  EXPECT_GT(failing, 1u);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
  EXPECT_EQ(frame(), QRect(6, 22, 84, 52));
  EXPECT_EQ(shownPixels(control("Image1")), samplesOf(160, 100));
  press();
  EXPECT_EQ(page("wide.bmp"), corePage(folder() / "wide.bmp", Page::text, {}));
}

// The window as its user meets it with the keyboard: the focus goes where the keys are
// meant to go, and a key reaches only the control that has the focus.
class KeyboardTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    form_->activateWindow();
    QApplication::processEvents();
  }

  // A key as the system delivers it: to whichever control has the focus.
  static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
  }
  static void type(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, text);
  }

  // Gives the box the focus with its text selected, as Tab does.
  void enter(const char* name) {
    QWidget* box = control(name);
    box->setFocus(Qt::TabFocusReason);
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
      combo->lineEdit()->selectAll();
    } else {
      qobject_cast<QLineEdit*>(box)->selectAll();
    }
  }
};

// One notch of the mouse wheel, down (towards the user), over a widget's middle.
void wheelDown(QWidget* widget) {
  const QPointF middle = QRectF(widget->rect()).center();
  QWheelEvent notch(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &notch);
}

// The wheel over an option box the pointer only passes over changes nothing; once a
// click has given the box the focus, a notch down picks the next item.
TEST_F(KeyboardTest, OptionBoxesTakeTheWheelOnlyWhenFocused) {
  const struct {
    const char* name;
    QString before;
    QString after;
  } cases[] = {
      {"ComboBox1", "BLACK", "BLUE"},
      {"ComboBox2", "2", "3"},
      {"ComboBox3", "2", "3"},
      {"ComboBox4", "1", "2"},
  };
  for (const auto& [name, before, after] : cases) {
    SCOPED_TRACE(name);
    auto* box = control<QComboBox>(name);
    control("Button1")->setFocus(Qt::TabFocusReason);
    wheelDown(box);
    EXPECT_EQ(box->currentText(), before);
    EXPECT_EQ(QApplication::focusWidget(), control("Button1"));
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    wheelDown(box);
    EXPECT_EQ(box->currentText(), after);
  }
}

TEST_F(KeyboardTest, OptionBoxesKeepTheTextAsTypedWithoutCompletingIt) {
  choose("small.bmp");
  const struct {
    const char* typed;
    conversion::PageOptions options;
  } cases[] = {
      {"red", {.bgColor = "red"}},    // a listed value, in lower case
      {"B", {.bgColor = "B"}},        // the start of BLACK, BLUE and BROWN
      {"GRE", {.bgColor = "GRE"}},    // the start of GREEN
      {"teal", {.bgColor = "teal"}},  // a colour the list lacks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    enter("ComboBox1");
    type(c.typed);
    key(Qt::Key_Tab);  // and on to the next box
    press();
    EXPECT_EQ(pageDifference(page("small.bmp"), corePage(folder() / "small.bmp", Page::text, c.options)), "");
  }
  // The same in the table's boxes, where a typed digit starts a listed one.
  control<QRadioButton>("RadioButton1")->click();
  enter("ComboBox2");
  type("1 ");
  enter("ComboBox3");
  type("6px");
  press();
  const conversion::PageOptions tableOptions{.bgColor = "teal", .cellSpacing = "1 ", .cellSize = "6px"};
  EXPECT_EQ(pageDifference(page("small.bmp"), corePage(folder() / "small.bmp", Page::table, tableOptions)), "");
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

TEST_F(KeyboardTest, PastedTextKeepsItsFirstLineAsTheOneLineBoxesDo) {
  choose("small.bmp");
  enter("ComboBox4");
  QGuiApplication::clipboard()->setText("3\r\n4");
  key(Qt::Key_V, Qt::ControlModifier);
  enter("Edit1");
  QGuiApplication::clipboard()->setText("■\n●\n");
  key(Qt::Key_V, Qt::ControlModifier);
  enter("ComboBox1");
  type("SNOW");
  // Pasted in the middle, the rest of the line stays after the pasted line.
  control<QComboBox>("ComboBox1")->lineEdit()->setCursorPosition(2);
  QGuiApplication::clipboard()->setText("OW\rSN");
  key(Qt::Key_V, Qt::ControlModifier);
  press();
  const conversion::PageOptions pasted{.bgColor = "SNOWOW", .fontSize = "3", .character = "■"};
  EXPECT_EQ(pageDifference(page("small.bmp"), corePage(folder() / "small.bmp", Page::text, pasted)), "");
}

TEST_F(KeyboardTest, TabStopsAtTheCheckedRadioButtonOnly) {
  control("DriveComboBox1")->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), control("RadioButton2"));
  key(Qt::Key_Up);  // moves to the table button and checks it, as in any radio group
  EXPECT_EQ(QApplication::focusWidget(), control("RadioButton1"));
  EXPECT_TRUE(control<QRadioButton>("RadioButton1")->isChecked());
  key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), control("Button1"));
  key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), control("RadioButton1"));
  key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), control("DriveComboBox1"));
}

TEST_F(KeyboardTest, EnterOnTheFocusedCreateButtonPressesIt) {
  choose("small.bmp");
  for (const int enterKey : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(enterKey);
    fs::remove(folder() / "small.bmp.htm");
    control("Button1")->setFocus(Qt::TabFocusReason);
    key(enterKey);
    EXPECT_EQ(pageDifference(page("small.bmp"), corePage(folder() / "small.bmp", Page::text, {})), "");
  }
}

TEST_F(KeyboardTest, AboutPanelTakesTheKeysWhileShownAndEscClosesIt) {
  choose("small.bmp");
  control("ComboBox4")->setFocus(Qt::TabFocusReason);
  chooseFromMenu("Help1", "About1");
  auto* about = control("Panel3");
  ASSERT_TRUE(about->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), about);
  // Nothing typed now reaches a control under the panel, however the focus might move.
  for (const int pressed : {Qt::Key_Tab, Qt::Key_5, Qt::Key_Space, Qt::Key_Backtab, Qt::Key_Down, Qt::Key_Return,
                            Qt::Key_Tab, Qt::Key_Tab, Qt::Key_X}) {
    key(pressed);
    EXPECT_EQ(QApplication::focusWidget(), about);
  }
  EXPECT_TRUE(about->isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(about->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), control("ComboBox4"));
  press();
  EXPECT_EQ(pageDifference(page("small.bmp"), corePage(folder() / "small.bmp", Page::text, {})), "");

  // Closed by a click, it gives the focus back too.
  control("Edit1")->setFocus(Qt::TabFocusReason);
  chooseFromMenu("Help1", "About1");
  EXPECT_EQ(QApplication::focusWidget(), about);
  clickOn(control("Label6"), QPoint(8, 6));
  EXPECT_EQ(QApplication::focusWidget(), control("Edit1"));
}

// The page writer stopped in the middle of writing: the file system refuses to let
// the page grow past a few bytes, and the kernel's signal for that arrives inside the
// writer's write call, where the handler looks at the cursor.
Qt::CursorShape cursorInWriter = Qt::ArrowCursor;
bool writerStopped = false;

void lookAtTheCursor(int) {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  cursorInWriter = cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
  writerStopped = true;
}

TEST_F(WindowTest, PageIsWrittenUnderTheBusyCursor) {
  choose("small.bmp");
  for (const char* mode : {"RadioButton1", "RadioButton2"}) {
    SCOPED_TRACE(mode);
    control<QRadioButton>(mode)->click();
    cursorInWriter = Qt::ArrowCursor;
    writerStopped = false;
    struct sigaction look {};
    look.sa_handler = lookAtTheCursor;
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGXFSZ, &look, &saved), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{.rlim_cur = 1000, .rlim_max = limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    press();
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &saved, nullptr);

    EXPECT_TRUE(writerStopped);
    EXPECT_EQ(cursorInWriter, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(messages_.size(), 1);
    messages_.clear();
  }
}

// The start-up picture has no moment to stop at: the hourglass is looked at as it comes
// and goes, with what the preview holds at that moment.
TEST(StartUpTest, StartUpPictureIsDrawnUnderTheBusyCursor) {
  const testing::TempDir temp;
  const testing::CurrentFolder inTemp(temp.path());
  struct Moment {
    bool busy;
    Qt::CursorShape cursor;
    QSize preview;  // the size of the picture Image1 holds
    std::uint32_t rightmost = 0;
    bool operator==(const Moment&) const = default;
  };
  std::vector<Moment> moments;
  TApplication::instance().setBusyProbe([&](bool busy) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    Moment moment{busy, cursor != nullptr ? cursor->shape() : Qt::ArrowCursor, {}};
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (const auto* image = window->findChild<TImage*>("Image1")) {
        moment.preview = {image->picture().width(), image->picture().height()};
        moment.rightmost = image->picture().pixel(76, 28).value();
      }
    }
    moments.push_back(moment);
  });
  const TForm1 form;
  TApplication::instance().setBusyProbe({});
  // The ramp reaches the preview between the two: its right end is 76 green, 76 blue.
  EXPECT_EQ(moments, (std::vector<Moment>{{true, Qt::WaitCursor, {0, 0}, 0},
                                          {false, Qt::WaitCursor, {77, 29}, 76u << 8 | 76u << 16}}));
}

TEST_F(WindowTest, NoBusyCursorWhileAFileLoads) {
  int shown = 0;
  TApplication::instance().setBusyProbe([&](bool busy) { shown += busy ? 1 : 0; });
  choose("wide.bmp");
  choose("letter.bmp");
  choose("small.bmp");
  EXPECT_EQ(shown, 0);
  press();  // the probe does see the writer's
  EXPECT_EQ(shown, 1);
  TApplication::instance().setBusyProbe({});
}

TEST_F(WindowTest, ThinAndEmptyPicturesGiveThinOrEmptyGrids) {
  writePicture(folder() / "row.bmp", 200, 1);
  writePicture(folder() / "column.bmp", 1, 200);
  writePicture(folder() / "strip.bmp", 1000, 59);
  testing::writeFile(folder() / "empty.bmp", "");
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    QRect frame;
    QSize grid;  // columns x rows, as the picture area holds them
  } pictures[] = {
      {"row.bmp", 200, 1, {6, 48, 84, 0}, {80, 0}},
      {"column.bmp", 1, 200, {48, 6, 0, 84}, {0, 80}},
      {"strip.bmp", 1000, 59, {6, 46, 84, 4}, {80, 0}},
      {"empty.bmp", 0, 0, {46, 46, 4, 4}, {0, 0}},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.name);
    choose(picture.name);
    EXPECT_EQ(frame(), picture.frame);
    EXPECT_EQ(control("Image1")->geometry(), QRect(QPoint(2, 2), picture.grid));
    EXPECT_EQ(shownPixels(control("Image1")), samplesOf(picture.width, picture.height));
    for (const auto& [mode, kind] : {std::pair("RadioButton1", Page::table), std::pair("RadioButton2", Page::text)}) {
      control<QRadioButton>(mode)->click();
      press();
      EXPECT_EQ(pageDifference(page(picture.name), corePage(folder() / picture.name, kind, {})), "");
    }
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

// The pictures lie in a folder whose name is Shift_JIS too, as an old Japanese archive
// unpacks, opened with a double click as the user opens it.
TEST_F(WindowTest, FileNamesThatAreNotUtf8AreListedLoadedAndNameTheirPage) {
  const fs::path archive = folder() / "\x8C\xC3\x82\xA2";  // 古い
  fs::create_directory(archive);
  const struct {
    std::string name;
    QString shown;
  } names[] = {
      {"caf\xE9.bmp", QString::fromUtf8("caf\xE9.bmp")},        // Latin-1: shown with a stand-in
      {"\x93\xFA\x96\x7B.bmp", QString::fromUtf8("日本.bmp")},  // Shift_JIS, the tool's code page
  };
  for (const auto& n : names) {
    writePicture(archive / n.name, 40, 30);
  }
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  openFolder("古い");
  ASSERT_EQ(control<TFileListBox>("FileListBox1")->directory(), archive.string());

  for (const auto& n : names) {
    SCOPED_TRACE(n.shown.toStdString());
    choose(n.shown);
    EXPECT_EQ(control<TFileListBox>("FileListBox1")->fileName(), (archive / n.name).string());
    EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
    press();
    const std::string written = testing::readFile(archive / (n.name + ".htm"));
    EXPECT_EQ(pageDifference(written, corePage(archive / n.name, Page::text, {})), "");
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(' ').toStdString();
}

// A path in a message shows as the file list shows the file's name: a name in
// Shift_JIS reads as its Japanese there too, not as stand-ins for its bytes.
TEST_F(WindowTest, ErrorBoxShowsTheFilesPathAsTheFileListShowsItsName) {
  testing::writeFile(folder() / "\x93\xFA\x96\x7B.bmp", testing::readFile(folder() / "letter.bmp"));  // 日本.bmp
  writePicture(folder() / "\x95\x5C.bmp", 10, 10);  // 表.bmp, whose second byte is "\\"
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  fs::remove(folder() / "\x95\x5C.bmp");

  choose("日本.bmp");
  messages_.clear();
  press();
  choose("表.bmp");
  EXPECT_EQ(messages_,
            (QStringList{refusalFor(folder() / "日本.bmp"), "ﾌｧｲﾙ " + qtPath(folder() / "表.bmp") + " は開けません."}));
}

// The box appends "." to whatever the message is, even a message that already ends
// with one.
TEST_F(WindowTest, AMessageEndingWithAFullStopStillGetsOneMore) {
  TApplication::instance().setErrorSink({});
  QString seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = box->text();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  runHandler(form_.get(), [] { throw Error("ﾌｧｲﾙ a.bmp は開けません."); });
  EXPECT_EQ(seen, "ﾌｧｲﾙ a.bmp は開けません..");
}

// What the real error box showed, read while it shows and closed with its OK button.
struct ShownBox {
  QString caption;
  QString text;
  QString informativeText;
  bool informativeIsPlainText = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

template <typename Action>
ShownBox boxShownBy(Action&& action) {
  TApplication::instance().setErrorSink({});
  ShownBox shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    const auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    shown = {.caption = box->windowTitle(),
             .text = box->text(),
             .informativeText = box->informativeText(),
             .informativeIsPlainText = informative != nullptr && informative->textFormat() == Qt::PlainText,
             .icon = box->icon(),
             .buttons = box->standardButtons()};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  action();
  return shown;
}

// The explanation the converter prints after the message, for the same file.
QString converterExplanation(const fs::path& picture) {
  try {
    FileSource file = FileSource::open(picture.string());
    (void)conversion::Samples::fromFile(file);
  } catch (...) {
    return QString::fromStdString(failureText().explanation);
  }
  return {};
}

// A BMP file whose bitmap header claims headerBytes; the rest as a 40-byte header's.
std::string withHeaderSize(std::string bytes, std::uint32_t headerBytes) {
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(14 + i)] = static_cast<char>(headerBytes >> (8 * i) & 0xFF);
  }
  return bytes;
}

// A refused picture's box: the message as it always was, and beneath it the reason and
// the remedy the converter gives for the same file. Caption, icon and button as ever.
TEST_F(WindowTest, ErrorBoxShowsWhyAPictureWasRefusedBeneathTheMessage) {
  const std::string small = testing::readFile(folder() / "small.bmp");
  testing::writeFile(folder() / "os2v2.bmp", withHeaderSize(small, 64));
  testing::writeBmpFile(folder() / "jpeg.bmp", {.width = 2, .height = 2, .compression = 4},
                        [](std::int32_t, std::int32_t) { return 0u; });
  testing::writeBmpFile(folder() / "deep.bmp", {.width = 2, .height = 2, .depth = 2},
                        [](std::int32_t, std::int32_t) { return 0u; });
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());

  const struct {
    const char* file;
    QString message;
  } cases[] = {
      {"os2v2.bmp", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."}, {"letter.bmp", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."},
      {"jpeg.bmp", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."},  {"deep.bmp", "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."},
      {"cut.bmp", "ｽﾄﾘｰﾑからの読み込みｴﾗｰ."},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    const ShownBox shown = boxShownBy([&] { choose(QString::fromLatin1(file)); });
    EXPECT_EQ(shown.caption, "Pixtile");
    EXPECT_EQ(shown.text, message);
    EXPECT_FALSE(shown.informativeText.isEmpty());
    EXPECT_EQ(shown.informativeText, converterExplanation(folder() / file));
    EXPECT_TRUE(shown.informativeIsPlainText);
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QMessageBox::Ok);
  }
  EXPECT_EQ(
      boxShownBy([&] { choose("os2v2.bmp"); }).informativeText,
      "ビットマップヘッダーが 64 バイト (OS/2 2.x の BITMAPINFOHEADER2) です。読めるのは 12、40、52、56、108、124 "
      "バイトのヘッダーだけなので、40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。");
}

// A press on a file that cannot be read shows the box at once, which takes the
// release; once it has gone, the keys choose and load files as ever.
TEST_F(KeyboardTest, AfterAPressWhoseFileFailedTheKeysStillLoadFiles) {
  auto* files = control<TFileListBox>("FileListBox1");
  const auto found = files->findItems("letter.bmp", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  const ShownBox shown = boxShownBy(
      [&] { QTest::mousePress(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center()); });
  EXPECT_EQ(shown.text, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.");
  QTest::keyClick(files, Qt::Key_Down);
  EXPECT_EQ(files->fileName(), (folder() / "small.bmp").string());
  EXPECT_EQ(frame(), QRect(26, 31, 44, 34));
}

// A page that cannot be written says why beneath the message too, naming the page as
// the file list shows its name, here a Shift_JIS one.
TEST_F(WindowTest, ErrorBoxShowsWhyAPageCouldNotBeWritten) {
  writePicture(folder() / "\x93\xFA\x96\x7B.bmp", 10, 10);  // 日本.bmp
  fs::create_directory(folder() / "\x93\xFA\x96\x7B.bmp.htm");
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  choose("日本.bmp");
  const ShownBox shown = boxShownBy([&] { press(); });
  EXPECT_EQ(shown.text, "ﾌｧｲﾙへのｱｸｾｽが拒否されました.");
  EXPECT_TRUE(
      shown.informativeText.startsWith("ページ " + qtPath(folder() / "日本.bmp.htm") + " を置き換えられません ("))
      << shown.informativeText.toStdString();
  EXPECT_TRUE(shown.informativeText.endsWith(")。")) << shown.informativeText.toStdString();
}

// An error that explains itself, as a page that could not be written does, has its
// explanation beneath the message too, the path in it shown as the file list shows the
// file's name and markup shown as the characters it is; one that does not has nothing
// beneath.
class ExplainedError : public Error {
public:
  ExplainedError(const std::string& message, std::string explanation, const std::string& path)
      : Error(message, path), explanation_(std::move(explanation)) {}
  std::string explanation() const override { return explanation_; }

private:
  std::string explanation_;
};

TEST_F(WindowTest, ErrorBoxShowsAnyFailuresExplanationAsPlainText) {
  const std::string path = (folder() / "<b>\x93\xFA\x96\x7B</b>.htm").string();  // 日本 in Shift_JIS
  const ShownBox explained = boxShownBy([&] {
    runHandler(form_.get(), [&] { throw ExplainedError("ﾃﾞｨｽｸがいっぱいです", "writing " + path + " failed", path); });
  });
  EXPECT_EQ(explained.text, "ﾃﾞｨｽｸがいっぱいです.");
  EXPECT_EQ(explained.informativeText, "writing " + qtPath(folder() / "<b>日本</b>.htm") + " failed");
  EXPECT_TRUE(explained.informativeIsPlainText);

  const ShownBox plain = boxShownBy([&] { runHandler(form_.get(), [] { throw Error("ﾌｧｲﾙ a.bmp は開けません"); }); });
  EXPECT_EQ(plain.text, "ﾌｧｲﾙ a.bmp は開けません.");
  EXPECT_EQ(plain.informativeText, "");
}

// Under an English locale the error box says the same failures in English sentences.
class EnglishWindowTest : public WindowTest {
protected:
  void SetUp() override {
    setLanguage(Language::english);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    setLanguage(Language::japanese);
  }
};

TEST_F(EnglishWindowTest, RefusalsAreToldInEnglish) {
  fs::remove(folder() / "gone.bmp");
  const std::pair<QString, QString> failures[] = {
      {"letter.bmp", "Not a valid bitmap image."},
      {"cut.bmp", "Unexpected end of file."},
      {"gone.bmp", "Cannot open file " + qtPath(folder() / "gone.bmp") + "."},
  };
  for (const auto& [name, message] : failures) {
    SCOPED_TRACE(name.toStdString());
    messages_.clear();
    choose(name);
    EXPECT_EQ(messages_, QStringList{message});
    messages_.clear();
    press();
    EXPECT_EQ(messages_, QStringList{"Cannot create HTML: the picture in " + qtPath(folder() / name.toStdString()) +
                                     " did not load."});
  }
}

// Beneath the English message, the English explanation, as the converter prints it
// under an English locale.
TEST_F(EnglishWindowTest, ErrorBoxExplainsARefusalInEnglish) {
  testing::writeFile(folder() / "os2v2.bmp", withHeaderSize(testing::readFile(folder() / "small.bmp"), 64));
  control<TDirectoryListBox>("DirectoryListBox1")->setDirectory(folder().string());
  const ShownBox shown = boxShownBy([&] { choose("os2v2.bmp"); });
  EXPECT_EQ(shown.text, "Not a valid bitmap image.");
  EXPECT_FALSE(shown.informativeText.isEmpty());
  EXPECT_EQ(shown.informativeText, converterExplanation(folder() / "os2v2.bmp"));
  EXPECT_TRUE(shown.informativeText.contains("BITMAPINFOHEADER2")) << shown.informativeText.toStdString();
}

}  // namespace
}  // namespace pixtile
