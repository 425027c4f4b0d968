/*
 * Holds a compile-time table of page texts, each under a key with a Japanese and an English
 * version, and pageText scans it to return the version inLanguage picks. The version macro is
 * pasted into the literals at compile time, so the title and the memo carry the build's version
 * string. The Language entry stores the English name in the Japanese slot and the Japanese name in
 * the English slot, so in each language it names the other one.
 */
#include "web/web_texts.h"

#include "core/language.h"
#include "pixtile/version.h"

namespace pixtile::web {
namespace {

// Every field views a string literal with static storage, which lets kTexts be constexpr and keeps
// the views valid for the whole program.
struct PageText {
  std::string_view key;
  std::string_view japanese;
  std::string_view english;
};

// The window's texts are byte for byte the desktop window's in Japanese.
constexpr PageText kTexts[] = {
    {"Form1", "Pixtile ver." PIXTILE_VERSION, "Pixtile ver." PIXTILE_VERSION},
    {"Application", "Pixtile", "Pixtile"},
    {"File1", "&File", "&File"},
    {"Exit1", "E&xit", "E&xit"},
    {"Help1", "&Help", "&Help"},
    {"About1", "&About", "&About"},
    {"RadioButton1", "テーブルで表示する。", "Show as a table."},
    {"RadioButton2", "テキストで表示する。", "Show as text."},
    {"Label1", "CELLSPACING", "CELLSPACING"},
    {"Label2", "TD HEIGHT/WIDTH", "TD HEIGHT/WIDTH"},
    {"Label3", "FONT SIZE", "FONT SIZE"},
    {"Label4", "CHAR", "CHAR"},
    {"Label5", "BGCOLOR", "BGCOLOR"},
    {"Button1", "ＨＴＭＬを作成", "Create HTML"},
    {"Label6", "戻る", "Back"},
    {"Memo1",
     "このソフトはフリーソフトです。\n"
     "画像ファイルを使わずに、HTMLファイルの\n"
     "中に画像を表示します。\n"
     "表示の方法は二通りあります。テーブルの\n"
     "セル一つ一つに色を付ける方法と、文字を\n"
     "一つずつ並べてその文字に色を付ける方法\n"
     "です。\n"
     "元になる画像はBMPファイルに限ります。\n"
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
     "Pixtile ver." PIXTILE_VERSION "\n"
     "Pixtile 開発チーム",
     "This is free software.\n"
     "It shows a picture inside an HTML file\n"
     "without any image file.\n"
     "It does so in one of two ways: it\n"
     "colours each cell of a table, or it\n"
     "lays out characters one by one and\n"
     "colours each of them.\n"
     "The picture must be a BMP file.\n"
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
     "In the browser it is downloaded under\n"
     "that name.\n"
     "It is a simple tool; any questions are\n"
     "welcome by mail to its makers.\n"
     "\n"
     "Pixtile ver." PIXTILE_VERSION "\n"
     "The Pixtile developers"},
    {"ErrorOK", "OK", "OK"},
    // Beyond the window.
    {"OpenFiles", "ファイルを開く", "Open files"},
    {"OpenFolder", "フォルダーを開く", "Open a folder"},
    {"DriveComboBox1", "開いたもの", "Opened sources"},
    {"DirectoryListBox1", "フォルダー", "Folders"},
    {"FileListBox1", "BMP ファイル", "BMP files"},
    {"Image1", "プレビュー", "Preview"},
    {"Panel1", "プレビュー", "Preview"},
    {"Panel3", "このソフトについて", "About this tool"},
    {"PageView", "ページの表示", "The page as a browser shows it"},
    {"CopyPage", "ページをコピー", "Copy the page"},
    {"FilesSource", "開いたファイル %d", "Opened files %d"},
    {"Language", "English", "日本語"},
    {"LanguageName", "言語", "Language"},
    {"DropHint", "BMP ファイルかフォルダーをここにドロップできます", "You can drop BMP files or a folder here"},
};

}  // namespace

// A linear scan in table order; the first entry whose key matches wins, so a key listed twice
// would only ever return its first texts.
std::string pageText(std::string_view key) {
  for (const PageText& text : kTexts) {
    if (text.key == key) {
      // Both versions go to inLanguage, which chooses one; the chosen view is copied into the
      // returned string.
      return std::string(inLanguage(text.japanese, text.english));
    }
  }
  // Any key not in the table, including an empty one, yields an empty string.
  return {};
}

}  // namespace pixtile::web
