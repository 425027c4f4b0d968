/*
 * Describes the program's main window as constant tables: the window itself, its controls, its
 * menus and the texts of the web build, each text a Words pair of Japanese and English. The
 * functions only hand out these tables or search them, so there is no state and no call order to
 * keep. Page options are tied to controls by a control's option field, and a label is tied to its
 * option control by its focusControl naming that control. initialText and labelOf follow these
 * ties from a PageOption and throw logic_error when a tie is missing.
 */
#include "core/window_design.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/language.h"
#include "pixtile/version.h"

namespace pixtile::design {
namespace {

// Adjacent string literals are joined at compile time, so PIXTILE_VERSION must expand to a string
// literal; the About texts join it the same way, so caption and credits show the same version.
constexpr std::string_view kCaption = "Pixtile ver." PIXTILE_VERSION;

constexpr std::string_view kFontSubstitutes[] = {
    "MS PGothic", "IPAPGothic", "IPA Pゴシック", "VL PGothic", "TakaoPGothic", "Noto Sans CJK JP", "Source Han Sans JP",
};

// Designated initializers must follow the declaration order of Window's members, so a field moved
// in Window must be moved here too. The caption and the application title are the same in both
// languages.
constexpr Window kWindow = {
    .name = "Form1",
    .clientWidth = 280,
    .clientHeight = 341,
    .caption = {kCaption, kCaption},
    .applicationTitle = {"Pixtile", "Pixtile"},
    .font = {.family = "ＭＳ Ｐゴシック", .pixelSize = 12, .substitutes = kFontSubstitutes},
    .fixedSize = true,
    .systemMenu = true,
    .closeBox = true,
    .minimizeBox = false,
    .maximizeBox = false,
    .centred = true,
    .menu = "MainMenu1",
};

// The option controls and the memo use the window's font smaller.
constexpr int kOptionFont = 11;

// The choices of the background colour box, ComboBox1, whose initial "BLACK" is the first entry.
constexpr std::string_view kColours[] = {"BLACK", "BLUE",  "BROWN",  "CORAL",  "CYAN",  "GOLD", "GRAY",
                                         "GREEN", "KHAKI", "ORANGE", "ORCHID", "PINK",  "PLUM", "PURPLE",
                                         "RED",   "SNOW",  "VIOLET", "WHITE",  "YELLOW"};
// Choices of ComboBox2; its initial "2" is among them.
constexpr std::string_view kCellSpacings[] = {"0", "1", "2", "3", "4"};
// Choices of ComboBox3, both sides of a cell; its initial "2" is among them.
constexpr std::string_view kCellSizes[] = {"1", "2", "3", "4", "6", "8"};
// Choices of ComboBox4; its initial "1" is among them.
constexpr std::string_view kFontSizes[] = {"1", "2", "3", "4"};

// Each event array pairs an event with the name of its handler as plain text and is reached only
// through the events field of the control that names it.
constexpr Event kDirectoryEvents[] = {{"OnChange", "DirectoryListBox1Change"}};
constexpr Event kDriveEvents[] = {{"OnChange", "DriveComboBox1Change"}};
constexpr Event kFileEvents[] = {{"OnClick", "FileListBox1Click"}};
constexpr Event kButtonEvents[] = {{"OnClick", "Button1Click"}};
constexpr Event kAboutEvents[] = {{"OnClick", "Panel3Click"}};
constexpr Event kBackEvents[] = {{"OnClick", "Label6Click"}};

// The About text in the lines the memo shows, then the credits.
constexpr std::string_view kJapaneseAbout =
    "このソフトはフリーソフトです。\n"
    "画像ファイルを使わずに、HTMLファイルの\n"
    "中に画像を表示します。\n"
    "表示の方法は二通りあります。テーブルの\n"
    "セル一つ一つに色を付ける方法と、文字を\n"
    "一つずつ並べてその文字に色を付ける方法\n"
    "です。\n"
    "元の画像はBMP、PNG、JPEG、GIF、WebP。\n"
    "できあがるHTMLファイルの大きさは、元の\n"
    "画像のおよそ15倍(テーブル)、またはおよ\n"
    "そ10倍(テキスト)になります。\n"
    "大きすぎるHTMLファイルでブラウザが止ま\n"
    "ってしまわないように、画像は縦横とも80\n"
    "ピクセルまでに制限してあり、それより大\n"
    "きな画像は自動的に縮小されます。\n"
    "HTMLファイルの名前は、BMPファイルの名前\n"
    "にHTMの拡張子を付けたものになります。\n"
    "(例 SAMPLE.BMP → SAMPLE.BMP.htm)\n"
    "HTMLファイルはBMPファイルと同じディレク\n"
    "トリに作られます。\n"
    "簡単なソフトですが、ご質問などがありま\n"
    "したら作者までメールでお寄せください。\n"
    "\n"
    "Pixtile ver." PIXTILE_VERSION
    "\n"
    "Pixtile 開発チーム";

// Broken by hand into lines like kJapaneseAbout: both hold 22 lines of text, a blank line, the
// version line and the credits, 25 lines in all.
constexpr std::string_view kEnglishAbout =
    "This is free software.\n"
    "It shows a picture inside an HTML file\n"
    "without any image file.\n"
    "It does so in one of two ways: it\n"
    "colours each cell of a table, or it\n"
    "lays out characters one by one and\n"
    "colours each of them.\n"
    "It reads BMP, PNG, JPEG, GIF and WebP.\n"
    "The HTML file comes out about 15 times\n"
    "the size of the picture as a table,\n"
    "and about 10 times as text.\n"
    "So that a browser does not stall on\n"
    "too large an HTML file, the picture is\n"
    "limited to 80 pixels each way; a larger\n"
    "picture is shrunk automatically.\n"
    "The HTML file is named after the BMP\n"
    "file with the extension HTM added.\n"
    "(e.g. SAMPLE.BMP -> SAMPLE.BMP.htm)\n"
    "It is made in the same folder as the\n"
    "BMP file.\n"
    "It is a simple tool; any questions are\n"
    "welcome by mail to its makers.\n"
    "\n"
    "Pixtile ver." PIXTILE_VERSION
    "\n"
    "The Pixtile developers";

// The labels name the attributes of the page their options go into, the same words in
// both languages.
constexpr Control kControls[] = {
    // The file selection: the frame first, so that it lies under the three lists.
    {.name = "Bevel1", .kind = Kind::bevel, .place = {8, 8, 265, 137}, .bevelOuter = Bevel::raised},
    {.name = "DirectoryListBox1",
     .kind = Kind::directoryList,
     .place = {16, 16, 120, 97},
     .tabOrder = 1,
     .pixelSize = 12,
     .itemHeight = 16,
     .events = kDirectoryEvents},
    {.name = "DriveComboBox1",
     .kind = Kind::driveSelector,
     .place = {16, 120, 120, 18},
     .tabOrder = 2,
     .pixelSize = 12,
     .events = kDriveEvents},
    {.name = "FileListBox1",
     .kind = Kind::fileList,
     .place = {144, 16, 120, 121},
     .tabOrder = 0,
     .pixelSize = 12,
     .itemHeight = 12,
     .mask = "*.bmp;*.dib;*.png;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.webp",
     .events = kFileEvents},

    // The two ways of drawing, each with its options.
    {.name = "RadioButton1",
     .kind = Kind::radioButton,
     .place = {8, 168, 121, 17},
     .text = {"テーブルで表示する。", "Show as a table."},
     .tabOrder = 3,
     .pixelSize = kOptionFont},
    {.name = "Label1",
     .kind = Kind::label,
     .place = {24, 192, 70, 11},
     .text = {"CELLSPACING", "CELLSPACING"},
     .pixelSize = kOptionFont,
     .focusControl = "ComboBox2"},
    {.name = "ComboBox2",
     .kind = Kind::optionBox,
     .place = {104, 184, 33, 19},
     .items = kCellSpacings,
     .initial = "2",
     .tabOrder = 7,
     .pixelSize = kOptionFont,
     .option = PageOption::cellSpacing},
    {.name = "Label2",
     .kind = Kind::label,
     .place = {24, 208, 89, 11},
     .text = {"TD HEIGHT/WIDTH", "TD HEIGHT/WIDTH"},
     .pixelSize = kOptionFont,
     .focusControl = "ComboBox3"},
    // Both sides of a cell.
    {.name = "ComboBox3",
     .kind = Kind::optionBox,
     .place = {120, 208, 33, 19},
     .items = kCellSizes,
     .initial = "2",
     .tabOrder = 8,
     .pixelSize = kOptionFont,
     .option = PageOption::cellSize},
    {.name = "RadioButton2",
     .kind = Kind::radioButton,
     .place = {8, 240, 121, 17},
     .text = {"テキストで表示する。", "Show as text."},
     .checked = true,
     .tabOrder = 4,
     .pixelSize = kOptionFont},
    {.name = "Label3",
     .kind = Kind::label,
     .place = {24, 264, 52, 11},
     .text = {"FONT SIZE", "FONT SIZE"},
     .pixelSize = kOptionFont,
     .focusControl = "ComboBox4"},
    {.name = "ComboBox4",
     .kind = Kind::optionBox,
     .place = {80, 256, 33, 19},
     .items = kFontSizes,
     .initial = "1",
     .tabOrder = 9,
     .pixelSize = kOptionFont,
     .option = PageOption::fontSize},
    {.name = "Label4",
     .kind = Kind::label,
     .place = {24, 280, 28, 11},
     .text = {"CHAR", "CHAR"},
     .pixelSize = kOptionFont,
     .focusControl = "Edit1"},
    // Written once per cell.
    {.name = "Edit1",
     .kind = Kind::editBox,
     .place = {56, 280, 25, 20},
     .initial = "●",
     .tabOrder = 10,
     .option = PageOption::character},
    // For both pages.
    {.name = "Label5",
     .kind = Kind::label,
     .place = {24, 304, 50, 11},
     .text = {"BGCOLOR", "BGCOLOR"},
     .pixelSize = kOptionFont,
     .focusControl = "ComboBox1"},
    {.name = "ComboBox1",
     .kind = Kind::optionBox,
     .place = {80, 304, 65, 19},
     .items = kColours,
     .initial = "BLACK",
     .tabOrder = 6,
     .pixelSize = kOptionFont,
     .option = PageOption::bgColor},
    {.name = "Button1",
     .kind = Kind::button,
     .place = {160, 280, 113, 41},
     .text = {"ＨＴＭＬを作成", "Create HTML"},
     .tabOrder = 5,
     .events = kButtonEvents},

    // The preview: the well, the frame in it, which the fit rule sizes and the window
    // centres, and the picture filling the frame inside its bevels.
    {.name = "Panel1", .kind = Kind::panel, .place = {168, 160, 97, 97}, .tabOrder = 11, .bevelOuter = Bevel::raised},
    {.name = "Panel2",
     .kind = Kind::panel,
     .parent = "Panel1",
     .place = {8, 32, 81, 33},
     .tabOrder = 0,
     .bevelOuter = Bevel::raised,
     .bevelInner = Bevel::lowered},
    {.name = "Image1", .kind = Kind::image, .parent = "Panel2", .place = {2, 2, 77, 29}},

    // About, made last so that it lies over every other control; the menu bar stays
    // outside it.
    {.name = "Panel3",
     .kind = Kind::panel,
     .place = {0, 0, 280, 341},
     .visible = false,
     .tabOrder = 12,
     .bevelOuter = Bevel::raised,
     .events = kAboutEvents},
    // Greyed, and neither selectable nor focusable.
    {.name = "Memo1",
     .kind = Kind::memo,
     .parent = "Panel3",
     .place = {1, 1, 278, 304},
     .text = {kJapaneseAbout, kEnglishAbout},
     .enabled = false,
     .readOnly = true,
     .tabOrder = 0,
     .pixelSize = kOptionFont},
    // A link back.
    {.name = "Label6",
     .kind = Kind::label,
     .parent = "Panel3",
     .place = {128, 320, 22, 12},
     .text = {"戻る", "Back"},
     .events = kBackEvents},
};

// Each menu item holds its name, its words in both languages, with & before the access key, and
// its click handler.
constexpr MenuItem kFileItems[] = {{"Exit1", {"E&xit", "E&xit"}, {"OnClick", "Exit1Click"}}};
constexpr MenuItem kHelpItems[] = {{"About1", {"&About", "&About"}, {"OnClick", "About1Click"}}};
// A menu holds its name, its words and a span over its items, so kFileItems and kHelpItems must
// stay alive as long as it does, which they do as namespace constants.
constexpr Menu kMenus[] = {
    {"File1", {"&File", "&File"}, kFileItems},
    {"Help1", {"&Help", "&Help"}, kHelpItems},
};

// Looked up by key; some keys are control names, others free names. %d and %s mark where a caller
// puts a number or a name. "Language" names the other language: the Japanese side reads "English"
// and the English side reads 日本語.
constexpr WebText kWebTexts[] = {
    {"ErrorOK", {"OK", "OK"}},
    {"OpenFiles", {"ファイルを開く", "Open files"}},
    {"OpenFolder", {"フォルダーを開く", "Open a folder"}},
    {"DriveComboBox1", {"開いたもの", "Opened sources"}},
    {"DirectoryListBox1", {"フォルダー", "Folders"}},
    {"FileListBox1", {"画像ファイル", "Pictures"}},
    {"Image1", {"プレビュー", "Preview"}},
    {"Panel1", {"プレビュー", "Preview"}},
    {"Panel3", {"このソフトについて", "About this tool"}},
    {"PageView", {"ページの表示", "The page as a browser shows it"}},
    {"CopyPage", {"ページをコピー", "Copy the page"}},
    {"Compact", {"コンパクトなページ", "Compact page"}},
    {"CompactHint",
     {"同じ絵をずっと少ないバイトで書きます (メールや文書、掲示板に): pixtile-convert --compact のページです",
      "The same picture in far fewer bytes, for mail, documents and forums: the page pixtile-convert --compact "
      "writes"}},
    {"UnreadableFile",
     {"開いたあとでファイルが移されたか、消されたか、書き換えられたので、読めません。もう一度開いてください。",
      "the file was moved, removed or changed after it was opened, so it cannot be read; open it again"}},
    {"FilesSource", {"開いたファイル %d", "Opened files %d"}},
    {"Language", {"English", "日本語"}},
    {"LanguageName", {"言語", "Language"}},
    {"DropHint", {"画像ファイルかフォルダーをここにドロップできます", "You can drop pictures or a folder here"}},
    {"Written", {"%s に書きました。", "Written to %s."}},
    {"Downloaded", {"%s としてダウンロードしました。", "Downloaded as %s."}},
    {"WriteRefused", {"フォルダーに書くことは許可されませんでした。", "Writing into the folder was not allowed."}},
    {"WriteFailed", {"%s を書けませんでした。", "%s could not be written."}},
    {"Copied", {"ページをクリップボードにコピーしました。", "The page is on the clipboard."}},
    {"CopyFailed", {"ページをコピーできませんでした。", "The page could not be copied."}},
};

// By PageOption, in its order.
constexpr std::string_view kOptionNames[] = {"bgColor", "cellSpacing", "cellSize", "fontSize", "character"};
// nameOf indexes kOptionNames by the option's value, so this assert keeps the counts equal; it
// cannot check that the order matches PageOption's.
static_assert(std::size(kOptionNames) == std::size(kPageOptions));

}  // namespace

// Gives both translations to inLanguage and returns the one it picks.
std::string_view Words::shown() const { return inLanguage(japanese, english); }

const Window& window() { return kWindow; }

// The spans and references handed out point into namespace constants, so they stay valid for the
// whole run.
std::span<const Control> controls() { return kControls; }

// A linear search in declaration order: with a duplicated name only the first control is found,
// and an unknown name gives nullptr rather than throwing.
const Control* control(std::string_view name) {
  const auto* found =
      std::find_if(std::begin(kControls), std::end(kControls), [&](const Control& c) { return c.name == name; });
  return found == std::end(kControls) ? nullptr : found;
}

std::span<const Menu> menus() { return kMenus; }

// The second coordinate is ignored, so every row is the same and the colour changes only across x.
Colour startPicture(int x, int) {
  // x stays below 256 in the frame's picture area.
  const auto level = static_cast<std::uint8_t>(x);
  // Red stays 0 while green and blue both equal x: x = 40 gives (0, 40, 40), a darker shade on the
  // left growing toward cyan on the right.
  return Colour::fromRgb(0, level, level);
}

// Returns the first control, in declaration order, whose option field equals option.
const Control& controlOf(PageOption option) {
  const auto* found =
      std::find_if(std::begin(kControls), std::end(kControls), [&](const Control& c) { return c.option == option; });
  if (found == std::end(kControls)) {
    // A missing tie is a mistake in the tables, not in user input, hence logic_error; for example
    // "no control gives the page option fontSize".
    throw std::logic_error("no control gives the page option " + std::string(nameOf(option)));
  }
  return *found;
}

// For example cellSpacing leads to ComboBox2 and gives "2", and character leads to Edit1 and gives
// "●".
std::string_view initialText(PageOption option) { return controlOf(option).initial; }

// Takes two steps: from the option to its control's name, then to the label whose focusControl is
// that name. For fontSize: ComboBox4, then Label3, whose words are "FONT SIZE" in both languages.
const Words& labelOf(PageOption option) {
  const std::string_view name = controlOf(option).name;
  const auto* found = std::find_if(std::begin(kControls), std::end(kControls),
                                   [&](const Control& c) { return c.focusControl == name; });
  // Throws when a control holds the option but no label points at it.
  if (found == std::end(kControls)) {
    throw std::logic_error("no label names the page option " + std::string(nameOf(option)));
  }
  return found->text;
}

// Turns the enum into an array index with no range check, so an option with underlying value 2
// gives "cellSize".
std::string_view nameOf(PageOption option) { return kOptionNames[static_cast<std::size_t>(option)]; }

std::span<const WebText> webTexts() { return kWebTexts; }

}  // namespace pixtile::design
