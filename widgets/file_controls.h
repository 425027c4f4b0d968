// The three file-selection controls: a drive selector, a directory list and a file
// list. Each starts at the process's current folder and changes only when told to or
// when the user acts on it; none of them changes the process's current folder.
//
//   TDriveComboBox     drive()        --driveChanged-->      (the window)
//   TDirectoryListBox  setDrive()     directory()  --directoryChanged-->
//   TFileListBox       setDirectory() fileName()   --fileClicked-->
//
// Which mounted file systems count as drives is drives.h's rule. A drive is named by
// Qt's path of its root; folders and files by their paths in the file system's own
// bytes, which open them whatever their names' encoding, and which show on the screen
// as file_names.h says.
#pragma once

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QString>
#include <memory>
#include <string>

#include "system/folder_entries.h"

class QKeyEvent;
class QMouseEvent;

namespace pixtile {

class TDriveComboBox : public QComboBox {
  Q_OBJECT

public:
  // Lists the drives, sorted, with the one holding the current folder selected.
  explicit TDriveComboBox(QWidget* parent = nullptr);

  // The selected drive's root folder.
  QString drive() const;

  // The list that opens is wide enough for the longest drive's name.
  void showPopup() override;

signals:
  // Another drive was selected, by the user or through QComboBox::setCurrentIndex.
  void driveChanged(const QString& drive);
};

class TDirectoryListBox : public QListWidget {
  Q_OBJECT

public:
  // Item data: the folder an item stands for (its path's bytes, a QByteArray), and how
  // many steps it is indented.
  static constexpr int kPathRole = Qt::UserRole;
  static constexpr int kLevelRole = Qt::UserRole + 1;

  // Shows the current folder.
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  const std::string& directory() const { return directory_; }
  // The current folder as it was read to be shown, for the file list to take.
  const std::shared_ptr<const FolderEntries>& entries() const { return entries_; }

  // Shows the folder and raises directoryChanged. The list reads: the root and every
  // folder down to this one, each indented one step more and drawn open, this one
  // selected, then its subfolders (hidden ones left out), sorted, drawn closed and
  // indented one step further. A folder that cannot be read simply shows no
  // subfolders. Names show as the file list's do, whatever their encoding; a name
  // the list's width cuts shows whole in its tooltip, and the list scrolls sideways
  // (a scroll bar shows where a row is wider than the list) so that the current
  // item's name shows.
  void setDirectory(const std::string& path);

  // Goes to the drive's current folder: the process's current folder when it lies on
  // that drive, otherwise the drive's root.
  void setDrive(const QString& root);

  // The rows' height in pixels; 16 unless set.
  void setItemHeight(int pixels);

signals:
  // Raised by setDirectory and setDrive, and when the user opens an item (a double
  // click, or Enter on the item under the cursor), which makes it the current folder.
  void directoryChanged(const std::string& directory);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void showFolder(const std::string& path);
  // Scrolls sideways so that the current item's name shows, its glyph too.
  void showCurrentName();
  void openItem(const QListWidgetItem* item);

  std::string directory_;
  std::shared_ptr<const FolderEntries> entries_;
  QIcon openFolder_;
  QIcon closedFolder_;
};

class TFileListBox : public QListWidget {
  Q_OBJECT

public:
  // Item data: the file's name in the file system's own bytes (a QByteArray); the
  // item's text is that name as well as it can be shown.
  static constexpr int kNameRole = Qt::UserRole;

  // Lists the current folder's files that match the mask.
  explicit TFileListBox(QWidget* parent = nullptr, const QString& mask = QStringLiteral("*"));
  // Lists the folder the directory list shows, as it read it, not read again.
  TFileListBox(QWidget* parent, const QString& mask, const TDirectoryListBox& folders);

  const std::string& directory() const { return directory_; }

  // Lists the folder's files (regular files, or links to them) whose names match the
  // mask, sorted, hidden ones left out, with nothing selected. Does not raise
  // fileClicked. A name need not be UTF-8: it shows as UTF-8 where it is, as Shift_JIS
  // where that reads it, and with stand-ins for what neither reads.
  void setDirectory(const std::string& path);
  // The same for a folder already read (TDirectoryListBox::entries), not read again.
  void setDirectory(const std::string& path, std::shared_ptr<const FolderEntries> entries);

  // A wildcard pattern such as "*.bmp", matched without regard to case against the
  // names as shown (core/name_mask.h); "*" unless the constructor was given another.
  // Setting it lists the folder's files again as they were read.
  QString mask() const { return mask_; }
  void setMask(const QString& mask);

  // The selected file's full path (the folder joined to its name) in the file system's
  // own bytes, to open the file by, or an empty text when nothing is selected.
  std::string fileName() const;

  // The rows' height in pixels; 12 unless set.
  void setItemHeight(int pixels);

signals:
  // The selection moved to another file (a click, an arrow key, or setCurrentRow), or
  // the selected file was clicked again. A drag with the button held moves the
  // selection along the files it passes over and raises it once, on the release, for
  // the file it ends on, besides the press's. Once a file is selected, one stays
  // selected until the folder changes: nothing the user does takes it out of the
  // selection.
  void fileClicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
  void connectClicks();
  void list();
  void selectionMoved();

  // Whether the mouse press now under way has selected a file, which raised
  // fileClicked already.
  bool selectedByPress_ = false;
  // While a move of the mouse with a button held is handled.
  bool inDrag_ = false;
  // A drag has moved the selection since the press; its release raises fileClicked.
  bool movedByDrag_ = false;

  std::string directory_;
  std::shared_ptr<const FolderEntries> entries_;  // the folder as read
  QString mask_;
};

}  // namespace pixtile
