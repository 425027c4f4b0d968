// The tool's one window, Form1, of class TForm1: a file-selection area at the top, the
// two ways of drawing with their options on the left, the preview on the right, the
// create button at the bottom right, the main menu, and the About panel that covers
// everything when shown. The window is built from its design (core/window_design.h):
// every control is a member under its name there and a child with that object name, at
// the design's place relative to its parent, with its texts, items, initial value, font
// and tab order, and its events tied to the handlers the design names.
//
// The handlers are thin: each event is one method that calls the core.
//   drive --DriveComboBox1Change--> directory --DirectoryListBox1Change--> file list
//   file chosen --FileListBox1Click--> the file's samples (conversion/samples.h) become
//               SourceBitmap, the held picture; the fit rule sizes the frame, which the
//               window centres in the well; the preview shows the samples over
//               BGCOLOR's colour, as the page does
//   BGCOLOR's text --ComboBox1Change--> the preview drawn again (a picture with alpha)
//   Button1 --Button1Click--> ToTable or ToText: the writer writes SourceBitmap
//               --> the page beside the picture
//   Help, About --About1Click--> Panel3, which holds the focus and the keys until a
//   click on it or on Label6, or Esc, hides it and gives the focus back
// Every handler runs behind the application's guard (widgets/application.h):
// none catches an error, and whatever escapes one is shown in the error box.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/window_design.h"

class QAction;
class QCloseEvent;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace pixtile {

class TBevel;
class TButton;
class TComboBox;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TImage;
class TLabel;
class TPanel;
class TRadioButton;

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  explicit TForm1(QWidget* parent = nullptr);

protected:
  void closeEvent(QCloseEvent* event) override;
  // While the About panel covers the controls, Tab and Shift+Tab stay on it.
  bool focusNextPrevChild(bool next) override;

private:
  void FormCreate();
  void FormClose();
  void DriveComboBox1Change();
  void DirectoryListBox1Change();
  void FileListBox1Click();
  void Button1Click();
  void Exit1Click();
  void About1Click();
  void Panel3Click();
  void Label6Click();
  // BGCOLOR's text has changed: a picture with alpha shows over its colour again.
  void ComboBox1Change();

  // The two page writers, on the held picture and the options as they stand.
  void ToTable();
  void ToText();
  void writePage(conversion::PageKind kind);
  conversion::PageOptions pageOptions() const;
  // Shows a picture's samples in the preview, a pixel per cell, as the page shows them:
  // over the colour BGCOLOR's text names (core/alpha.h); all or nothing.
  void preview(const conversion::Samples& picture);

  // The file list's selected file, the one place the window reads it from; empty when
  // nothing is selected.
  std::string selectedFile() const;

  // A handler of the window's, by the name the design gives it.
  using Handler = void (TForm1::*)();
  static Handler handlerNamed(std::string_view name);

  void createControls(QWidget* client);
  QWidget* createControl(const design::Control& control, QWidget* parent);
  void takeMembers();
  void createAboutShortcut();
  void createMenus();
  QWidget* setUpTabOrder();
  void connectHandlers();
  // The control of that name in the design, as the window made it.
  QWidget* controlNamed(std::string_view name) const;
  // The About panel takes the keys while it shows and gives the focus back when it goes.
  void showAbout();
  void hideAbout();

  // File selection.
  TBevel* Bevel1 = nullptr;
  TDirectoryListBox* DirectoryListBox1 = nullptr;
  TDriveComboBox* DriveComboBox1 = nullptr;
  TFileListBox* FileListBox1 = nullptr;

  // The two ways of drawing and their options: each option box and the edit box gives
  // the page option the design says, the label beside it names it.
  TRadioButton* RadioButton1 = nullptr;  // the table page
  TLabel* Label1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TLabel* Label2 = nullptr;
  TComboBox* ComboBox3 = nullptr;
  TRadioButton* RadioButton2 = nullptr;  // the text page
  TLabel* Label3 = nullptr;
  TComboBox* ComboBox4 = nullptr;
  TLabel* Label4 = nullptr;
  TEdit* Edit1 = nullptr;
  TLabel* Label5 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TButton* Button1 = nullptr;  // writes the chosen page

  // The preview: the well, the frame inside it, the picture inside the frame.
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TImage* Image1 = nullptr;

  // About.
  TPanel* Panel3 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  TLabel* Label6 = nullptr;
  QAction* aboutBack_ = nullptr;  // Esc on the panel, as a click on Label6
  // The control that had the focus when the panel came up.
  QPointer<QWidget> focusBeforeAbout_;

  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;

  // Every control and menu item the design names, as made.
  std::map<std::string_view, QObject*> made_;

  // The held picture, from FormCreate to FormClose: the samples of the start-up
  // picture, then those of each file that has loaded. The preview shows a copy.
  std::unique_ptr<conversion::Samples> SourceBitmap;

  // The loaded state, kept here alone: the file whose picture SourceBitmap and the
  // preview hold (empty for the start-up picture), and whether the file list's
  // selection is that file. A load sets both only once it has succeeded whole; a
  // selection that has not loaded (its load failed, or the folder changed) leaves
  // selectedIsHeld false, and the writers then refuse it rather than write another
  // picture's page under its name.
  struct Loaded {
    std::string heldFile;
    bool selectedIsHeld = false;
  };
  Loaded loaded_;
};

}  // namespace pixtile
