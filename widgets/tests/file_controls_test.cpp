#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "widgets/file_controls.h"
#include "testing/qt_test_support.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;
using testing::CurrentFolder;
using testing::qtPath;
using testing::TempDir;
using testing::writeFile;

QStringList texts(const QListWidget& list) {
  QStringList result;
  for (int row = 0; row < list.count(); ++row) {
    result.append(list.item(row)->text());
  }
  return result;
}

QListWidgetItem* itemNamed(const QListWidget& list, const QString& text) {
  const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
  return found.size() == 1 ? found.first() : nullptr;
}

// A double click as the system delivers one: a press and release, then the double
// click and its release.
void doubleClick(QWidget* widget, QPoint position) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, position);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
}

QImage glyph(const QListWidgetItem& item) { return item.icon().pixmap(16, 16).toImage(); }

class TDirectoryListBoxTest : public ::testing::Test {
protected:
  TDirectoryListBoxTest() : b_(temp_.path() / "a" / "b") {
    for (const char* sub : {"c", "D", ".hidden"}) {
      fs::create_directories(b_ / sub);
    }
    writeFile(b_ / "e.bmp", "");
    list_.resize(200, 400);
    list_.show();
  }

  TempDir temp_;
  fs::path b_;
  TDirectoryListBox list_;
};

TEST_F(TDirectoryListBoxTest, ShowsThePathDownToTheFolderThenItsSubfolders) {
  list_.setDirectory(b_.string());
  EXPECT_EQ(list_.directory(), b_.string());

  // The root and every folder down to b, each one step further in and drawn open.
  QStringList expectedTexts;
  std::vector<std::string> expectedPaths;
  fs::path folder;
  for (const fs::path& part : b_) {
    folder /= part;
    expectedTexts.append(qtPath(part));
    expectedPaths.push_back(folder.string());
  }
  const int current = static_cast<int>(expectedTexts.size()) - 1;
  // Then b's subfolders, sorted without regard to case, the hidden one left out.
  expectedTexts << "c"
                << "D";
  expectedPaths.insert(expectedPaths.end(), {(b_ / "c").string(), (b_ / "D").string()});
  ASSERT_EQ(texts(list_), expectedTexts);

  for (int row = 0; row < list_.count(); ++row) {
    const QListWidgetItem& item = *list_.item(row);
    SCOPED_TRACE(item.text().toStdString());
    EXPECT_EQ(item.data(TDirectoryListBox::kPathRole).toByteArray().toStdString(), expectedPaths[row]);
    EXPECT_EQ(item.data(TDirectoryListBox::kLevelRole).toInt(), std::min(row, current + 1));
    EXPECT_EQ(glyph(item), glyph(*list_.item(row <= current ? 0 : current + 1)));
    EXPECT_EQ(list_.visualItemRect(&item).height(), 16);
  }
  EXPECT_NE(glyph(*list_.item(current)), glyph(*list_.item(current + 1)));
  EXPECT_EQ(list_.currentRow(), current);
  EXPECT_EQ(list_.selectedItems(), QList<QListWidgetItem*>{list_.item(current)});
}

TEST_F(TDirectoryListBoxTest, OpeningAnItemMakesItTheFolderAndRaisesChange) {
  list_.setDirectory(b_.string());
  QSignalSpy changes(&list_, &TDirectoryListBox::directoryChanged);

  // A single click only moves the selection.
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(itemNamed(list_, "D")).center());
  EXPECT_EQ(list_.directory(), b_.string());
  EXPECT_EQ(changes.count(), 0);

  doubleClick(list_.viewport(), list_.visualItemRect(itemNamed(list_, "c")).center());
  EXPECT_EQ(list_.directory(), (b_ / "c").string());
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).value<std::string>(), (b_ / "c").string());
  EXPECT_EQ(list_.currentItem()->text(), "c");
  EXPECT_EQ(list_.item(list_.count() - 1)->text(), "c");  // c has no subfolders

  // Enter opens the item under the cursor, an ancestor as well as a subfolder.
  list_.setCurrentItem(itemNamed(list_, "a"));
  QTest::keyClick(&list_, Qt::Key_Return);
  EXPECT_EQ(list_.directory(), (temp_.path() / "a").string());
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes.at(1).at(0).value<std::string>(), (temp_.path() / "a").string());
  EXPECT_EQ(texts(list_).last(), "b");
}

TEST_F(TDirectoryListBoxTest, SettingTheDriveGoesToThatDrivesCurrentFolder) {
  const CurrentFolder inB(b_);
  QSignalSpy changes(&list_, &TDirectoryListBox::directoryChanged);

  // The drive that holds the current folder: the current folder itself.
  list_.setDrive(TDriveComboBox().drive());
  EXPECT_EQ(list_.directory(), b_.string());
  // Any other drive: its root. A folder away from the current one stands in for a
  // second drive here.
  list_.setDrive(qtPath(temp_.path() / "a"));
  EXPECT_EQ(list_.directory(), (temp_.path() / "a").string());

  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes.at(0).at(0).value<std::string>(), b_.string());
  EXPECT_EQ(changes.at(1).at(0).value<std::string>(), (temp_.path() / "a").string());
}

TEST_F(TDirectoryListBoxTest, ListsFoldersOnlyThoughLinksToThem) {
  fs::create_symlink("/dev/zero", b_ / "zero.bmp");
  fs::create_directory_symlink(b_ / "c", b_ / "linked");
  fs::create_symlink(b_ / "missing", b_ / "dangling");
  ASSERT_EQ(mkfifo((b_ / "pipe").c_str(), 0600), 0);
  list_.setDirectory(b_.string());
  const QStringList shown = texts(list_);
  EXPECT_EQ(shown.mid(shown.indexOf("b") + 1), (QStringList{"c", "D", "linked"}));
}

// Folders from an old Japanese archive have Shift_JIS names, and a name may be in no
// encoding the system reads: each is listed as the file list shows names, opens by its
// own bytes, and can be the folder both lists start in.
TEST_F(TDirectoryListBoxTest, FolderNamesThatAreNotUtf8AreListedAndOpenByTheirBytes) {
  const fs::path archive = b_ / "\x8C\xC3\x82\xA2";      // 古い
  const fs::path latin = b_ / "caf\xE9";                 // neither: a stand-in for the byte
  fs::create_directories(archive / "\x93\xFA\x96\x7B");  // 日本
  fs::create_directory(latin);
  fs::create_directory(b_ / "x\x93");  // a Shift_JIS character cut short: a stand-in too
  writeFile(latin / "x.bmp", "");
  list_.setDirectory(b_.string());
  QStringList shown = texts(list_);
  EXPECT_EQ(shown.mid(shown.indexOf("b") + 1),
            (QStringList{"c", QString::fromUtf8("caf\xE9"), "D", QString::fromUtf8("x\x93"), "古い"}));

  doubleClick(list_.viewport(), list_.visualItemRect(itemNamed(list_, "古い")).center());
  EXPECT_EQ(list_.directory(), archive.string());
  shown = texts(list_);
  EXPECT_EQ(shown.mid(shown.indexOf("b") + 1), (QStringList{"古い", "日本"}));
  EXPECT_EQ(itemNamed(list_, "古い")->data(TDirectoryListBox::kPathRole).toByteArray().toStdString(), archive.string());
  EXPECT_EQ(itemNamed(list_, "日本")->data(TDirectoryListBox::kPathRole).toByteArray().toStdString(),
            (archive / "\x93\xFA\x96\x7B").string());

  const CurrentFolder inLatin(latin);
  const TDirectoryListBox folders;
  EXPECT_EQ(folders.directory(), latin.string());
  EXPECT_EQ(folders.currentItem()->text(), QString::fromUtf8("caf\xE9"));
  TFileListBox files;
  EXPECT_EQ(files.directory(), latin.string());
  files.setCurrentRow(0);
  EXPECT_EQ(files.fileName(), (latin / "x.bmp").string());
}

// Five levels down in a list as narrow as the window's, a name the width cuts shows
// whole in its tooltip, and the list scrolls sideways so that the chosen folder's name
// shows with its glyph, as far as the list's width lets it.
TEST_F(TDirectoryListBoxTest, DeepDownTheChosenFoldersNameShowsAndEveryNameInItsTooltip) {
  const fs::path deep = b_ / "c";
  for (const char* sub : {"build-run", "build-web", "conversion"}) {
    fs::create_directories(deep / sub);
  }
  list_.resize(120, 200);
  list_.setDirectory(deep.string());
  QApplication::processEvents();
  for (int row = 0; row < list_.count(); ++row) {
    EXPECT_EQ(list_.item(row)->toolTip(), list_.item(row)->text()) << row;
  }
  for (const char* name : {"c", "build-web"}) {
    SCOPED_TRACE(name);
    list_.setCurrentItem(itemNamed(list_, name));
    QApplication::processEvents();
    const QModelIndex chosen = list_.currentIndex();
    const int glyphAt = list_.visualRect(chosen).left() + chosen.data(TDirectoryListBox::kLevelRole).toInt() * 8;
    const int rowEnd = list_.visualRect(chosen).left() + list_.sizeHintForIndex(chosen).width();
    EXPECT_GE(glyphAt, 0);
    EXPECT_TRUE(rowEnd <= list_.viewport()->width() || glyphAt == 0) << rowEnd << " " << glyphAt;
  }
  // The subfolders stand deepest of all: the list had to scroll to show one.
  EXPECT_GT(list_.horizontalScrollBar()->value(), 0);
}

TEST(TDirectoryListBoxStartTest, StartsAtTheCurrentFolder) {
  const TempDir temp;
  const CurrentFolder inTemp(temp.path());
  const TDirectoryListBox list;
  EXPECT_EQ(list.directory(), temp.path().string());
  EXPECT_EQ(list.currentItem()->data(TDirectoryListBox::kPathRole).toByteArray().toStdString(), temp.path().string());
}

TEST(TDriveComboBoxTest, ListsTheDrivesWithTheCurrentFoldersOneSelected) {
  const TDriveComboBox drives;
  QStringList roots;
  for (int i = 0; i < drives.count(); ++i) {
    roots.append(drives.itemData(i).toString());
    EXPECT_TRUE(QFileInfo(roots.last()).isDir()) << roots.last().toStdString();
  }
  QStringList sorted = roots;
  sorted.sort();
  sorted.removeDuplicates();
  EXPECT_EQ(roots, sorted);
  EXPECT_TRUE(roots.contains(QDir::rootPath()));

  // The selected drive is the deepest one above the current folder.
  const QString current = QDir::currentPath() + '/';
  const auto holds = [&](const QString& root) { return current.startsWith(root.endsWith('/') ? root : root + '/'); };
  EXPECT_TRUE(holds(drives.drive())) << drives.drive().toStdString();
  for (const QString& root : roots) {
    EXPECT_FALSE(holds(root) && root.size() > drives.drive().size()) << root.toStdString();
  }
}

class TFileListBoxTest : public ::testing::Test {
protected:
  TFileListBoxTest() {
    for (const char* name : {"a.bmp", "B.BMP", "c.Bmp", "G.bmp", "d.txt", "e.bmp.txt", "bmp", ".hidden.bmp"}) {
      writeFile(temp_.path() / name, "");
    }
    fs::create_directory(temp_.path() / "f.bmp");
    fs::create_directory(temp_.path() / "empty");
    list_.setMask("*.bmp");
    list_.resize(120, 121);
    list_.show();
  }

  TempDir temp_;
  TFileListBox list_;
};

TEST_F(TFileListBoxTest, ListsMatchingFilesWithoutRegardToCaseAndNothingSelected) {
  list_.setDirectory(temp_.path().string());
  EXPECT_EQ(texts(list_), (QStringList{"a.bmp", "B.BMP", "c.Bmp", "G.bmp"}));
  EXPECT_TRUE(list_.selectedItems().isEmpty());
  EXPECT_EQ(list_.fileName(), "");
  EXPECT_EQ(list_.visualItemRect(list_.item(0)).height(), 12);
}

TEST_F(TFileListBoxTest, SelectingAFileByMouseOrKeyboardRaisesClick) {
  list_.setDirectory(temp_.path().string());
  // The file selected at each click.
  std::vector<std::string> clicks;
  QObject::connect(&list_, &TFileListBox::fileClicked, [&] { clicks.push_back(list_.fileName()); });

  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(list_.item(1)).center());
  EXPECT_EQ(list_.fileName(), (temp_.path() / "B.BMP").string());
  QTest::keyClick(&list_, Qt::Key_Down);
  EXPECT_EQ(list_.fileName(), (temp_.path() / "c.Bmp").string());
  // A click on the file already selected is one more click, so that a file changed
  // since can be read again.
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, list_.visualItemRect(list_.item(2)).center());
  EXPECT_EQ(clicks, (std::vector<std::string>{(temp_.path() / "B.BMP").string(), (temp_.path() / "c.Bmp").string(),
                                              (temp_.path() / "c.Bmp").string()}));

  // Another folder drops the selection without a click.
  clicks.clear();
  list_.setDirectory((temp_.path() / "empty").string());
  EXPECT_EQ(list_.count(), 0);
  EXPECT_EQ(list_.fileName(), "");
  list_.setDirectory(temp_.path().string());
  EXPECT_TRUE(list_.selectedItems().isEmpty());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(TFileListBoxTest, ListsFilesAndLinksToThemButNothingElse) {
  fs::create_symlink(temp_.path() / "a.bmp", temp_.path() / "linked.bmp");
  fs::create_symlink("/dev/zero", temp_.path() / "zero.bmp");
  fs::create_symlink(temp_.path() / "missing.bmp", temp_.path() / "dangling.bmp");
  ASSERT_EQ(mkfifo((temp_.path() / "pipe.bmp").c_str(), 0600), 0);
  list_.setDirectory(temp_.path().string());
  EXPECT_EQ(texts(list_), (QStringList{"a.bmp", "B.BMP", "c.Bmp", "G.bmp", "linked.bmp"}));
}

TEST_F(TFileListBoxTest, NamesThatAreNotUtf8AreListedAndGiveTheirOwnBytes) {
  const struct {
    std::string name;
    QString shown;
  } names[] = {
      {"\x93\xFA\x96\x7B.bmp", "日本.bmp"},               // Shift_JIS
      {"\x95\x5C.BMP", "表.BMP"},                         // Shift_JIS whose second byte is "\\"
      {"caf\xE9.bmp", QString::fromUtf8("caf\xE9.bmp")},  // neither: a stand-in for the byte
      {"caf\xC3\xA9.bmp", "café.bmp"},                    // UTF-8
  };
  for (const auto& n : names) {
    writeFile(temp_.path() / n.name, "");
  }
  list_.setDirectory(temp_.path().string());
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown.toStdString());
    QListWidgetItem* item = itemNamed(list_, n.shown);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data(TFileListBox::kNameRole).toByteArray().toStdString(), n.name);
    list_.setCurrentItem(item);
    EXPECT_EQ(list_.fileName(), (temp_.path() / n.name).string());
  }
}

TEST_F(TFileListBoxTest, OnceAFileIsChosenOneStaysChosen) {
  list_.setDirectory(temp_.path().string());
  const QPoint second = list_.visualItemRect(list_.item(1)).center();
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, second);
  ASSERT_EQ(list_.fileName(), (temp_.path() / "B.BMP").string());

  QTest::mouseClick(list_.viewport(), Qt::LeftButton, Qt::ControlModifier, second);
  EXPECT_EQ(list_.fileName(), (temp_.path() / "B.BMP").string()) << "Ctrl+click";
  QTest::keyClick(&list_, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(list_.fileName(), (temp_.path() / "B.BMP").string()) << "Ctrl+Space";
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, QPoint(10, list_.viewport()->height() - 3));
  EXPECT_EQ(list_.fileName(), (temp_.path() / "B.BMP").string()) << "a click below the last file";
  // Ctrl+click on another file still chooses that one.
  QTest::mouseClick(list_.viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list_.visualItemRect(list_.item(3)).center());
  EXPECT_EQ(list_.fileName(), (temp_.path() / "G.bmp").string());
}

// Both lists draw a focus rectangle round their current item while they have the
// focus, and nothing else changes: what the list shows without focus, with the
// rectangle's outline over it.
TEST(FileListFocusTest, CurrentItemShowsAFocusRectangle) {
  const TempDir temp;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    writeFile(temp.path() / name, "");
  }
  fs::create_directories(temp.path() / "sub");
  const CurrentFolder inTemp(temp.path());
  QWidget window;
  auto* folders = new TDirectoryListBox(&window);
  auto* files = new TFileListBox(&window);
  folders->setGeometry(0, 0, 200, 200);
  files->setGeometry(0, 200, 200, 121);
  files->setCurrentRow(1);
  window.show();
  window.activateWindow();
  QApplication::processEvents();

  for (QListWidget* list : {static_cast<QListWidget*>(folders), static_cast<QListWidget*>(files)}) {
    SCOPED_TRACE(list->metaObject()->className());
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    const QImage focused = list->viewport()->grab().toImage();
    window.setFocus();
    ASSERT_FALSE(list->hasFocus());
    const QImage unfocused = list->viewport()->grab().toImage();
    ASSERT_EQ(focused.size(), unfocused.size());

    const QRect item = list->visualRect(list->currentIndex());
    int changedOnOutline = 0;
    for (int y = 0; y < focused.height(); ++y) {
      for (int x = 0; x < focused.width(); ++x) {
        if (focused.pixel(x, y) == unfocused.pixel(x, y)) {
          continue;
        }
        const bool onOutline =
            item.contains(x, y) && (x == item.left() || x == item.right() || y == item.top() || y == item.bottom());
        EXPECT_TRUE(onOutline) << x << ", " << y;
        changedOnOutline += onOutline ? 1 : 0;
      }
    }
    // A dotted line: one pixel of the outline in every few.
    EXPECT_GE(changedOnOutline, (item.width() + item.height()) / 2);
  }
}

TEST(TFileListBoxStartTest, StartsWithTheCurrentFolder) {
  const TempDir temp;
  writeFile(temp.path() / "x.bmp", "");
  const CurrentFolder inTemp(temp.path());
  TFileListBox list;
  list.setMask("*.bmp");
  EXPECT_EQ(list.directory(), temp.path().string());
  EXPECT_EQ(texts(list), QStringList{"x.bmp"});
}

}  // namespace
}  // namespace pixtile
