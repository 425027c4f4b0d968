// The tool's one window, Form1, of class TForm1: a file-selection area at the top, the
// two ways of drawing with their options on the left, the preview on the right, the
// create button at the bottom right, the main menu, and the About panel that covers
// everything when shown. Every control is a member under its name in the window's
// design and a child with that object name, at the design's place relative to its
// parent.
#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pixtile {

class TBevel;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TImage;
class TPanel;

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  explicit TForm1(QWidget* parent = nullptr);

private:
  void createControls(QWidget* client);
  void createAboutPanel(QWidget* client);
  void createMenus();
  void setUpTabOrder();

  // File selection.
  TBevel* Bevel1 = nullptr;
  TDirectoryListBox* DirectoryListBox1 = nullptr;
  TDriveComboBox* DriveComboBox1 = nullptr;
  TFileListBox* FileListBox1 = nullptr;

  // The two ways of drawing and their options.
  QRadioButton* RadioButton1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;

  // The preview: the well, the frame inside it, the picture inside the frame.
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TImage* Image1 = nullptr;

  // About.
  TPanel* Panel3 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label6 = nullptr;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
};

}  // namespace pixtile
