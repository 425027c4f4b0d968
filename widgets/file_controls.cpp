#include "widgets/file_controls.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/name_mask.h"
#include "core/name_order.h"
#include "widgets/drives.h"
#include "widgets/edit_boxes.h"
#include "widgets/file_names.h"

namespace pixtile {
namespace {

constexpr int kDirectoryItemHeight = 16;
constexpr int kFileItemHeight = 12;
constexpr int kIndentStep = 8;
constexpr int kGlyphSize = 16;

// A folder's entry: its name in the file system's bytes and as it shows.
struct Entry {
  QString shown;
  std::string name;
};

std::u16string_view utf16(const QString& text) {
  return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Entries with their shown names, in the order the lists show them (the core's, the
// web page's too): by the shown name, then by the bytes, so that names that differ
// only there keep a fixed order.
std::vector<Entry> sorted(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = compareNames(utf16(a.shown), utf16(b.shown));
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

std::vector<Entry> shownSorted(const NameList& names) {
  std::vector<Entry> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries.push_back({shownFileName(names[i]), std::string(names[i])});
  }
  return sorted(std::move(entries));
}

// The path made absolute against the current folder, with "." and ".." steps and
// doubled or trailing "/" taken out; links are not followed.
std::string absoluteClean(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::string clean = (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
  if (clean.size() > 1 && clean.ends_with('/')) {
    clean.pop_back();
  }
  return clean;
}

// The process's current folder in its own bytes, or the root if it has none (it was
// removed).
std::string currentFolder() {
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  return error ? std::string("/") : folder;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// A folder glyph, drawn rather than taken from the desktop theme so that it looks the
// same everywhere: a tabbed folder, closed, or open with its front flap tipped forward.
QIcon folderGlyph(bool open) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor outline(0x80, 0x60, 0x00);
  const QColor back(0xE8, 0xC0, 0x40);
  const QColor front(0xFF, 0xE0, 0x80);
  painter.setPen(outline);
  painter.setBrush(back);
  painter.drawPolygon(QPolygon({{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}}));
  if (open) {
    painter.setBrush(front);
    painter.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
  } else {
    painter.setPen(front);
    painter.drawLine(2, 6, 12, 6);
  }
  return QIcon(pixmap);
}

// Draws list items at a fixed height, each indented by its level in steps, and the
// focus as a dotted rectangle around the current item whenever the list has it: the
// style would show it only once the keyboard has been used, or not at all.
class ListItemDelegate : public QStyledItemDelegate {
public:
  ListItemDelegate(int itemHeight, QObject* parent) : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    indented.rect.setLeft(option.rect.left() + indent(index));
    indented.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, indented, index);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
      drawFocus(painter, option);
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width() + indent(index), itemHeight_};
  }

private:
  static int indent(const QModelIndex& index) {
    return index.data(TDirectoryListBox::kLevelRole).toInt() * kIndentStep;
  }

  // Round the whole row, in the item's text colour, which stands out on the
  // selection's colour as well as on the list's.
  static void drawFocus(QPainter* painter, const QStyleOptionViewItem& item) {
    const QPalette::ColorGroup group =
        item.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QPalette::ColorRole role =
        item.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(QPen(item.palette.color(group, role), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(item.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

  int itemHeight_;
};

// A new delegate, which the view lays its items out again for.
void setItemHeightOf(QListWidget& list, int itemHeight) {
  auto* const replaced = dynamic_cast<ListItemDelegate*>(list.itemDelegate());
  list.setItemDelegate(new ListItemDelegate(itemHeight, &list));
  delete replaced;
}

// What both lists share: one selected item at most, fixed-height items, and no
// sideways scrolling (a long name is cut at the right edge), which the folder list
// then allows itself.
void setUpList(QListWidget& list, int itemHeight) {
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setUniformItemSizes(true);
  setItemHeightOf(list, itemHeight);
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
  const QStringList roots = driveRoots(mountedFileSystems());
  for (const QString& root : roots) {
    addItem(QDir::toNativeSeparators(root), root);
  }
  setCurrentIndex(static_cast<int>(roots.indexOf(driveHolding(QDir::currentPath(), roots))));
  connect(this, &QComboBox::currentIndexChanged, this, [this] { emit driveChanged(drive()); });
}

QString TDriveComboBox::drive() const { return currentData().toString(); }

void TDriveComboBox::showPopup() {
  widenListToItems(*this);
  QComboBox::showPopup();
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), openFolder_(folderGlyph(true)), closedFolder_(folderGlyph(false)) {
  setUpList(*this, kDirectoryItemHeight);
  setIconSize(QSize(kGlyphSize, kGlyphSize));
  // Deep down the indentation leaves a name little room: the list is as wide as its
  // widest row, with a sideways scroll bar where that is wider than the list, and
  // scrolls to show the current row's name (showCurrentName).
  setUniformItemSizes(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::openItem);
  connect(this, &QListWidget::currentRowChanged, this, &TDirectoryListBox::showCurrentName);
  showFolder(currentFolder());
}

void TDirectoryListBox::setDirectory(const std::string& path) {
  showFolder(path);
  emit directoryChanged(directory_);
}

void TDirectoryListBox::showFolder(const std::string& path) {
  directory_ = absoluteClean(path);

  // The folder and its ancestors, from the root down.
  std::vector<std::string> chain;
  for (std::filesystem::path folder = directory_;; folder = folder.parent_path()) {
    chain.insert(chain.begin(), folder.string());
    if (folder.parent_path() == folder || folder.parent_path().empty()) {
      break;
    }
  }
  // A link to a folder is listed, one to a device, a pipe or nothing is not.
  entries_ = readFolder(directory_);
  const std::vector<Entry> subfolders = shownSorted(entries_->folders);

  clear();
  const auto add = [this](const QString& text, const std::string& folder, std::size_t level, const QIcon& glyph) {
    auto* item = new QListWidgetItem(glyph, text, this);
    // The whole name where the pointer rests, for one the list's width cuts.
    item->setToolTip(text);
    item->setData(kPathRole, QByteArray::fromStdString(folder));
    item->setData(kLevelRole, static_cast<int>(level));
  };
  for (std::size_t level = 0; level < chain.size(); ++level) {
    const std::string& folder = chain[level];
    const std::string name = std::filesystem::path(folder).filename().string();
    add(shownFileName(name.empty() ? folder : name), folder, level, openFolder_);
  }
  for (const Entry& subfolder : subfolders) {
    add(subfolder.shown, joined(directory_, subfolder.name), chain.size(), closedFolder_);
  }
  setCurrentRow(static_cast<int>(chain.size() - 1));
  scrollToItem(currentItem());
  showCurrentName();
}

void TDirectoryListBox::setDrive(const QString& root) {
  const std::string drive = absoluteClean(QFile::encodeName(root).toStdString());
  const std::string current = currentFolder();
  const QString holding = driveHolding(shownFileName(current), driveRoots(mountedFileSystems()));
  setDirectory(absoluteClean(QFile::encodeName(holding).toStdString()) == drive ? current : drive);
}

void TDirectoryListBox::setItemHeight(int pixels) { setItemHeightOf(*this, pixels); }

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() != nullptr) {
    openItem(currentItem());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TDirectoryListBox::showCurrentName() {
  const QListWidgetItem* item = currentItem();
  if (item == nullptr) {
    return;
  }
  executeDelayedItemsLayout();
  // As far right as the row's end needs, but never past its glyph's left edge.
  const int glyphAt = item->data(kLevelRole).toInt() * kIndentStep;
  const int rowEnd = sizeHintForIndex(indexFromItem(item)).width();
  horizontalScrollBar()->setValue(std::clamp(rowEnd - viewport()->width(), 0, glyphAt));
}

void TDirectoryListBox::openItem(const QListWidgetItem* item) {
  // Copied out first: setDirectory deletes the item.
  const std::string folder = item->data(kPathRole).toByteArray().toStdString();
  setDirectory(folder);
}

TFileListBox::TFileListBox(QWidget* parent, const QString& mask) : QListWidget(parent), mask_(mask) {
  setUpList(*this, kFileItemHeight);
  setDirectory(currentFolder());
  connectClicks();
}

TFileListBox::TFileListBox(QWidget* parent, const QString& mask, const TDirectoryListBox& folders)
    : QListWidget(parent), mask_(mask) {
  setUpList(*this, kFileItemHeight);
  setDirectory(folders.directory(), folders.entries());
  connectClicks();
}

void TFileListBox::connectClicks() {
  connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::selectionMoved);
  // A click on the file already selected is a click too (the user may have changed
  // the file since), but a press that selected the file has already raised one.
  connect(this, &QListWidget::itemClicked, this, [this] {
    if (!selectedByPress_ && !selectedItems().isEmpty()) {
      emit fileClicked();
    }
  });
}

void TFileListBox::selectionMoved() {
  // Emptying the list for another folder also changes the selection; only a selected
  // file is a click.
  if (selectedItems().isEmpty()) {
    return;
  }
  // Each file a drag passes over is selected in turn; only the one it ends on counts,
  // at the release.
  if (inDrag_) {
    movedByDrag_ = true;
    return;
  }
  selectedByPress_ = true;
  emit fileClicked();
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
  selectedByPress_ = false;
  movedByDrag_ = false;
  QListWidget::mousePressEvent(event);
}

// Only what a move does is held back: a press whose file cannot be read shows the
// error box, which takes the release, and the keys must go on choosing after it.
void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
  inDrag_ = event->buttons() != Qt::NoButton;
  QListWidget::mouseMoveEvent(event);
  inDrag_ = false;
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (std::exchange(movedByDrag_, false) && !selectedItems().isEmpty()) {
    emit fileClicked();
  }
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  // Ctrl with a click or Space would take the selected file out of the selection, and
  // a click below the last file would clear it.
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  return !index.isValid() || command.testFlag(QItemSelectionModel::Deselect) ? QItemSelectionModel::NoUpdate : command;
}

void TFileListBox::setDirectory(const std::string& path) {
  directory_ = absoluteClean(path);
  entries_ = readFolder(directory_);
  list();
}

void TFileListBox::setDirectory(const std::string& path, std::shared_ptr<const FolderEntries> entries) {
  directory_ = absoluteClean(path);
  entries_ = std::move(entries);
  list();
}

void TFileListBox::setMask(const QString& mask) {
  mask_ = mask;
  list();
}

std::string TFileListBox::fileName() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) {
    return {};
  }
  return joined(directory_, selected.first()->data(kNameRole).toByteArray().toStdString());
}

void TFileListBox::setItemHeight(int pixels) { setItemHeightOf(*this, pixels); }

void TFileListBox::list() {
  // Names in the file system's own bytes: Qt's listing leaves out names that are not
  // UTF-8, and its names could not open those files again.
  const NameMask mask(utf16(mask_));
  std::vector<Entry> matching;
  const NameList& files = entries_->files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string_view name = files[i];
    // An ASCII name shows as it is, and is matched before any text is made of it.
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && !mask.matchesLatin1(name)) {
      continue;
    }
    QString shown = shownFileName(name);
    if (ascii || mask.matches(utf16(shown))) {
      matching.push_back({std::move(shown), std::string(name)});
    }
  }
  matching = sorted(std::move(matching));
  clear();
  // Added all at once, which the model takes as one change, and only then given their
  // names' bytes, which the view, not yet drawn, need not hear of item by item.
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(matching.size()));
  for (const Entry& entry : matching) {
    shown.append(entry.shown);
  }
  addItems(shown);
  {
    const QSignalBlocker quiet(model());
    for (std::size_t row = 0; row < matching.size(); ++row) {
      item(static_cast<int>(row))->setData(kNameRole, QByteArray::fromStdString(matching[row].name));
    }
  }
  // clear() leaves no current item, so nothing is selected until the user picks one.
}

}  // namespace pixtile
