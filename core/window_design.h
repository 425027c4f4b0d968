// The window's design, written once for every face: the window Form1 itself, each of its
// controls with its place, texts, items, initial value, tab order, font and events, the
// menus, the About text, the start-up picture, the file list's mask and which control
// gives which page option. The desktop window builds itself from it (ui/pat01_p), the
// page writer takes its option defaults from it (conversion/page_writer.h), the
// converter's help shows them, and the web page builds its controls from it, handed
// over by the module (web/bindings.cpp) as JSON.
//
//   window()    Form1: client size, caption, the application's title, font, border
//   controls()  every control in the order it is made, each over those before it
//   menus()     MainMenu1: File1 (Exit1), Help1 (About1)
//   startPicture(x, y)  the preview's picture before any file: a ramp
//   controlOf, initialText, labelOf, nameOf  the five page options: the control each is
//               the value of, the text it starts with, the label that names it, its name
//   webTexts()  the web page's own words beyond the window
//
// Places are in pixels, relative to the parent's top-left corner (the client area's for
// a control with no parent), as designed for 96 pixels per inch; the lists order their
// names as core/name_order.h says, and the file list shows what its mask matches
// (core/name_mask.h). Texts are UTF-8, each in both languages; the option labels and
// the menus read the same in both.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/colour.h"

namespace pixtile::design {

// A text in both languages.
struct Words {
  std::string_view japanese;
  std::string_view english;

  // The text in the language of this process (core/language.h).
  std::string_view shown() const;
  bool empty() const { return japanese.empty() && english.empty(); }
};

struct Font {
  std::string_view family;
  int pixelSize;
  // Where the family is missing, these in turn: IPA P Gothic is drawn to the same
  // metrics, so texts keep their widths; the others are common Japanese sans fonts.
  std::span<const std::string_view> substitutes;
};

struct Window {
  std::string_view name;  // "Form1", of class TForm1
  int clientWidth;
  int clientHeight;
  Words caption;
  // The application's title, which its error box shows as caption.
  Words applicationTitle;
  Font font;
  // A single border of a fixed size; the title bar holds the system menu and the close
  // box, no minimise or maximise box; centred on the screen when first shown.
  bool fixedSize;
  bool systemMenu;
  bool closeBox;
  bool minimizeBox;
  bool maximizeBox;
  bool centred;
  std::string_view menu;  // "MainMenu1"
};

enum class Kind {
  bevel,          // TBevel, a bevel frame
  directoryList,  // TDirectoryListBox
  driveSelector,  // TDriveComboBox
  fileList,       // TFileListBox
  radioButton,    // TRadioButton; those of one parent are one group
  label,          // TLabel
  optionBox,      // TComboBox with an edit field: an item picked, or any text typed
  editBox,        // TEdit, one line
  button,         // TButton
  panel,          // TPanel, with no caption
  image,          // TImage, which stretches its picture to its own size
  memo,           // TMemo, lines of text
};

enum class Bevel { none, lowered, raised };

struct Place {
  int left;
  int top;
  int width;
  int height;
};

// An event the control raises and the window's method that handles it.
struct Event {
  std::string_view name;     // "OnClick", "OnChange"
  std::string_view handler;  // "Button1Click"
};

// The five option texts a page is written with, each the value of one control.
enum class PageOption { bgColor, cellSpacing, cellSize, fontSize, character };
inline constexpr PageOption kPageOptions[] = {PageOption::bgColor, PageOption::cellSpacing, PageOption::cellSize,
                                              PageOption::fontSize, PageOption::character};

struct Control {
  std::string_view name;
  Kind kind;
  std::string_view parent{};  // the control it lies in; empty: the client area
  Place place;
  Words text{};  // the caption, or a memo's lines
  std::span<const std::string_view> items{};
  std::string_view initial{};  // the text an option box or an edit box starts with
  bool checked = false;        // a radio button checked at start
  bool visible = true;         // shown at start
  bool enabled = true;         // a disabled control is greyed and takes no input
  bool readOnly = false;
  // Its place among its parent's controls when Tab moves the focus, from 0; none for a
  // control that never takes the focus.
  std::optional<int> tabOrder{};
  int pixelSize = 0;  // the window's font at this size; 0: the window's size
  Bevel bevelOuter = Bevel::none;
  Bevel bevelInner = Bevel::none;
  int itemHeight = 0;               // a list's rows
  std::string_view mask{};          // what a file list shows: "*.bmp;*.png;..."
  std::string_view focusControl{};  // the control a label names, beside which it sits
  std::optional<PageOption> option{};
  std::span<const Event> events{};
};

struct MenuItem {
  std::string_view name;
  Words text;  // "&" before the letter that is underlined
  Event event;
};

struct Menu {
  std::string_view name;
  Words text;
  std::span<const MenuItem> items;
};

const Window& window();
std::span<const Control> controls();
// The control of that name; null for none.
const Control* control(std::string_view name);
std::span<const Menu> menus();

// The start-up picture, the size of Image1: a ramp from black on the left to dark cyan
// on the right, red 0 and green and blue the column, the same in every row.
Colour startPicture(int x, int y);

// The control whose value a page option is, and the text it starts with: the page
// writer's default.
const Control& controlOf(PageOption option);
std::string_view initialText(PageOption option);
// The label beside that control, by which the user knows the option: "CELLSPACING".
const Words& labelOf(PageOption option);
// The option's name as the web page hands it to the module: "bgColor", "cellSpacing" ...
std::string_view nameOf(PageOption option);

// The web page's own words beyond the window, by key: its pickers, the page view, the
// copy button, the compact choice, the language switch, the error box's button, why a
// file the browser will not read is refused, and the accessible names of the controls
// that show no text of their own (keyed by the control's name).
struct WebText {
  std::string_view key;
  Words words;
};
std::span<const WebText> webTexts();

}  // namespace pixtile::design
