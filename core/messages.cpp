#include "core/messages.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/error.h"
#include "core/language.h"
#include "core/quoted_name.h"
#include "pixtile/version.h"

namespace pixtile {
namespace {

// The run-time library's own I/O codes, whose messages users of the tool know.
constexpr int kInvalidFileName = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

struct OsErrorMapping {
  int osError;
  int runtimeCode;
};

// Which operating-system errors stand for which run-time code. On create, a missing
// or non-folder path component means the name cannot be made, hence "invalid name";
// ENOENT gives that code whichever call reports it, the final rename of a page whose
// folder was moved meanwhile too. So no error stands for the library's code 2, "file
// not found", which only opening a file to read it gave; a picture that cannot be
// opened has a message of its own (cannotOpenMessage).
constexpr OsErrorMapping kOsErrorMappings[] = {
    {ENOENT, kInvalidFileName},
    {ENOTDIR, kInvalidFileName},
    {ENAMETOOLONG, kInvalidFileName},
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},
    {ETXTBSY, kAccessDenied},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    // A file past the size limit (ulimit -f) is a disk that takes no more.
    {EFBIG, kDiskFull},
};

struct RuntimeMessage {
  int runtimeCode;
  std::string_view japanese;
  std::string_view english;
};

constexpr RuntimeMessage kRuntimeMessages[] = {
    {kInvalidFileName, "不正なﾌｧｲﾙ名です", "invalid file name"},
    {kTooManyOpenFiles, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます", "too many open files"},
    {kAccessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "file access denied"},
    {kDiskFull, "ﾃﾞｨｽｸがいっぱいです", "disk full"},
};

std::optional<int> runtimeCodeOf(int osError) {
  for (const auto& mapping : kOsErrorMappings) {
    if (mapping.osError == osError) {
      return mapping.runtimeCode;
    }
  }
  return std::nullopt;
}

// A text of the catalogue to be joined with others.
std::string say(std::string_view japanese, std::string_view english) {
  return std::string(inLanguage(japanese, english));
}

std::string_view times() { return inLanguage(" × ", orAscii(" × ", " x ")); }

}  // namespace

std::string cannotOpenMessage(std::string_view path) {
  return say("ﾌｧｲﾙ ", "cannot open file ") + std::string(path) + std::string(inLanguage(" は開けません", ""));
}

std::string_view streamReadErrorMessage() { return inLanguage("ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "unexpected end of file"); }

std::string_view invalidBitmapMessage() { return inLanguage("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "not a valid bitmap image"); }

std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height) {
  return say("画像が大きすぎます (", "picture too large (") + std::to_string(width) + std::string(times()) +
         std::to_string(height) + ")";
}

std::string noCellsNotice(std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + std::string(times()) + std::to_string(height);
  const std::string fitted = "80" + std::string(times()) + "80";
  if (width == 0 || height == 0) {
    return say(size + " の空の画像なので、ページにはセルがありません",
               "page has no cells: the picture is empty (" + size + ")");
  }
  if (width < height) {
    return say(
        size + " の画像は幅が細すぎて、" + fitted + " に収めると 1 列も残らないので、ページにはセルがありません",
        "page has no cells: the " + size + " picture is too narrow to keep one column once fitted into " + fitted);
  }
  return say(size + " の画像は高さが低すぎて、" + fitted + " に収めると 1 行も残らないので、ページにはセルがありません",
             "page has no cells: the " + size + " picture is too flat to keep one row once fitted into " + fitted);
}

std::string_view outOfMemoryMessage() { return inLanguage("メモリが足りません", "out of memory"); }

std::string_view unknownErrorMessage() { return inLanguage("不明なエラーです", "unknown error"); }

std::string ioErrorMessage(int osError) {
  if (const auto code = runtimeCodeOf(osError)) {
    for (const auto& entry : kRuntimeMessages) {
      if (entry.runtimeCode == *code) {
        return std::string(inLanguage(entry.japanese, entry.english));
      }
    }
  }
  // An error outside the table keeps its own number; it is never shown under a named
  // code's message just because the numbers coincide.
  return say("I/O ｴﾗｰ (", "I/O error (") + std::to_string(osError) + ")";
}

std::string systemErrorDescription(int osError) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
  if (const char* description = strerrordesc_np(osError)) {
    return description;
  }
  return "Unknown error " + std::to_string(osError);
#else
  return std::strerror(osError);
#endif
}

std::string ioErrorExplanation(int osError, IoStep step, std::string_view name) {
  const std::string description = systemErrorDescription(osError);
  const std::string n(name);
  const bool ja = language() == Language::japanese;
  // The catalogue's words for the step, and the system's for the error.
  const auto sentence = [&](const std::string& japanese, const std::string& english) {
    return ja ? japanese + " (" + description + ")。" : english + ": " + description;
  };
  switch (step) {
    case IoStep::none: return ja ? description + "。" : description;
    case IoStep::checkPage: return sentence("ページ " + n + " を置き換えられません", "cannot replace the page " + n);
    case IoStep::readOnlyPage:
      return ja ? "ページ " + n + " は読み取り専用です (だれにも書き込みの権限がありません)。"
                : "the page " + n + " is read-only: no one has permission to write it";
    case IoStep::createUnfinished:
      return sentence("フォルダー " + n + " に書きかけのページを作れません",
                      "cannot create the unfinished page in the folder " + n);
    case IoStep::writeUnfinished:
      return sentence("フォルダー " + n + " の書きかけのページに書き込めません",
                      "cannot write the unfinished page in the folder " + n);
    case IoStep::carryOver:
      return sentence("ページ " + n + " の権限と属性を新しいページに移せません",
                      "cannot give the new page the permissions and attributes of " + n);
    case IoStep::closeUnfinished:
      return sentence("フォルダー " + n + " の書きかけのページを閉じられません",
                      "cannot close the unfinished page in the folder " + n);
    case IoStep::putInPlace:
      return sentence("できあがったページを " + n + " に置けません", "cannot put the finished page in place as " + n);
    case IoStep::openStream: return sentence(n + " を開けません", "cannot open " + n);
    case IoStep::writeStream: return sentence(n + " に書き込めません", "cannot write to " + n);
    case IoStep::closeStream: return sentence(n + " を閉じられません", "cannot close " + n);
  }
  return description;
}

std::string pageIsPictureMessage(std::string_view page, std::string_view picture) {
  const std::string p(page);
  const std::string q(picture);
  return language() == Language::japanese ? "ページ " + p + " と画像 " + q + " は同じファイルです"
                                          : "the page " + p + " and the picture " + q + " are the same file";
}

std::string_view standardInputName() { return inLanguage("標準入力", "standard input"); }

std::string notInCodePageMessage(std::string_view optionName, std::string_view character) {
  return std::string(optionName) + say(" の「", ": \"") + std::string(character) +
         std::string(inLanguage("」は Shift_JIS で書けない文字です", "\" cannot be written in Shift_JIS"));
}

std::string notUtf8Message(std::string_view optionName) {
  return std::string(optionName) + std::string(inLanguage(" の文字が正しい UTF-8 ではありません", ": not valid UTF-8"));
}

std::string_view standardOutputClosedMessage() {
  return inLanguage("標準出力が閉じています", "standard output is closed");
}

std::string temporaryFolderMessage(int osError, std::string_view folder) {
  const std::string named = quotedName(folder);
  switch (osError) {
    case ENOENT: return say("一時フォルダー ", "temporary folder ") + named + say(" がありません", " does not exist");
    case ENOTDIR:
      return say("一時フォルダー ", "temporary folder ") + named +
             say(" はフォルダーではありません", " is not a folder");
    case EEXIST:
      return say("フォルダー ", "no free temporary file name in folder ") + named +
             say(" に空いている一時ファイル名がありません", "");
    default:
      return say("一時フォルダー ", "cannot make a temporary file in folder ") + named +
             say(" に一時ファイルを作れません", "");
  }
}

std::string standardInputFolderMessage(std::string_view folder) {
  return say("標準入力がフォルダー ", "standard input is the folder ") + quotedName(folder) + say(" です", "");
}

std::string notLoadedMessage(std::string_view path) {
  return say("ﾌｧｲﾙ ", "cannot create HTML: the picture in ") + std::string(path) +
         std::string(inLanguage(" の画像を読み込めなかったので、HTMLを作成できません", " did not load"));
}

// ---- The converter's own texts

std::string missingValueMessage(std::string_view option) {
  return say("", "option '") + std::string(option) + say(" に値がありません", "' requires an argument");
}

std::string emptyOutputMessage(std::string_view option) {
  return say("", "option '") + std::string(option) + say(" の FILE が空です", "' requires a FILE that is not empty");
}

std::string unknownOptionMessage(std::string_view argument) {
  return say("知らないオプションです: ", "unrecognized option '") + std::string(argument) + say("", "'");
}

std::string_view missingFileMessage() { return inLanguage("FILE がありません", "missing FILE"); }

std::string_view outputWithManyFilesMessage() {
  return inLanguage("-o (--output) は FILE が一つのときだけ使えます", "-o (--output) takes only one FILE to convert");
}

std::string_view standardInputTwiceMessage() {
  return inLanguage("\"-\" (標準入力) は一度しか使えません", "'-' (standard input) can be given only once");
}

std::string usageHint(std::string_view program) {
  return say("使い方は \"", "Try '") + std::string(program) +
         say(" --help\" で表示します。", " --help' for more information.");
}

std::string_view standardOutputName() { return inLanguage("標準出力", "standard output"); }

std::string helpText(const HelpDefaults& defaults) {
  const std::string bgColor(defaults.bgColor);
  const std::string cellSpacing(defaults.cellSpacing);
  const std::string cellSize(defaults.cellSize);
  const std::string fontSize(defaults.fontSize);
  const std::string character(defaults.character);
  if (language() == Language::japanese) {
    return "使い方: pixtile-convert [--table | --text] [オプション...] FILE...\n"
           "BMP ファイルを、画像ファイルを使わずに絵を見せる HTML ページに変換します。\n"
           "ページは FILE の名前に \".htm\" を付けた名前で同じフォルダーに書きます\n"
           "(SAMPLE.BMP なら SAMPLE.BMP.htm)。縦横 80 ピクセルを超える絵は縮小します。\n"
           "FILE が \"-\" なら絵は標準入力から読み、ページは標準出力に書きます。\n"
           "ページは Shift_JIS で書き、1 行目でそう宣言します。\n"
           "\n"
           "  --table             テーブルで表示する (セルの背景色で描く)\n"
           "  --text              テキストで表示する (文字の色で描く、既定)\n"
           "  --bgcolor TEXT      BGCOLOR (既定: " +
           bgColor +
           ")\n"
           "  --cellspacing TEXT  CELLSPACING、テーブルのみ (既定: " +
           cellSpacing +
           ")\n"
           "  --size TEXT         TD HEIGHT/WIDTH、テーブルのみ (既定: " +
           cellSize +
           ")\n"
           "  --font-size TEXT    FONT SIZE、テキストのみ (既定: " +
           fontSize +
           ")\n"
           "  --char TEXT         CHAR、テキストのみ (既定: " +
           character +
           ")\n"
           "  -o, --output FILE   ページを FILE に書く (\"-\" なら標準出力)。\n"
           "                      変換する FILE が一つのときだけ使える\n"
           "  -h, --help          この説明を表示する\n"
           "  --version           版を表示する\n"
           "\n"
           "値のあるオプションは --name=TEXT とも書けます。\"--\" の後はすべて FILE です。\n"
           "--table と --text は後に書いた方が効きます。\n"
           "ページは書き終えてから前のページと置き換えます。変換に失敗しても、途中で止めても、\n"
           "前のページはそのまま残ります。\n"
           "終了コード: 0 すべて変換した、1 変換できないファイルがあった、\n"
           "2 使い方の誤り (ページに書けない文字のオプションも)\n";
  }
  // A terminal that shows only ASCII is told which character the default is.
  const std::string shownCharacter = asciiOnly() && character == "●" ? "U+25CF BLACK CIRCLE" : character;
  return "Usage: pixtile-convert [--table | --text] [OPTION...] FILE...\n"
         "Convert BMP files into HTML pages that show the picture without any image file.\n"
         "Each page is written beside its FILE, named after it with \".htm\" added\n"
         "(SAMPLE.BMP gives SAMPLE.BMP.htm). Pictures over 80 pixels a side are shrunk.\n"
         "If FILE is \"-\", the picture is read from standard input and the page is written\n"
         "to standard output. Pages are in Shift_JIS and say so on their first line.\n"
         "\n"
         "  --table             show as a table (cells in the picture's colours)\n"
         "  --text              show as text (characters in its colours; the default)\n"
         "  --bgcolor TEXT      BGCOLOR (default: " +
         bgColor +
         ")\n"
         "  --cellspacing TEXT  CELLSPACING, table only (default: " +
         cellSpacing +
         ")\n"
         "  --size TEXT         TD HEIGHT/WIDTH, table only (default: " +
         cellSize +
         ")\n"
         "  --font-size TEXT    FONT SIZE, text only (default: " +
         fontSize +
         ")\n"
         "  --char TEXT         CHAR, text only (default: " +
         shownCharacter +
         ")\n"
         "  -o, --output FILE   write the page to FILE (\"-\" for standard output);\n"
         "                      only with one FILE to convert\n"
         "  -h, --help          display this help and exit\n"
         "  --version           output version information and exit\n"
         "\n"
         "An option that takes TEXT can also be written --name=TEXT. Every argument after\n"
         "\"--\" is a FILE. Of --table and --text, the last one given counts.\n"
         "A page replaces the previous one only once it is written whole: a conversion\n"
         "that fails or is interrupted leaves the previous page as it was.\n"
         "Messages are in Japanese where LC_ALL, LC_MESSAGES or LANG (the first one set)\n"
         "names Japanese, or LANGUAGE puts Japanese before English; in English elsewhere.\n"
         "Exit status: 0 if every file was converted, 1 if a file could not be,\n"
         "2 for a usage error (an option text the page cannot hold among them).\n";
}

// ---- The window's texts

namespace {

constexpr std::string_view kCaption = "Pixtile ver." PIXTILE_VERSION;

// The About text in the lines the memo shows, then the credits.
constexpr std::string_view kJapaneseAbout =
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
    "Pixtile ver." PIXTILE_VERSION
    "\n"
    "Pixtile 開発チーム";

constexpr std::string_view kEnglishAbout =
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
    "It is made in the same folder as the\n"
    "BMP file.\n"
    "It is a simple tool; any questions are\n"
    "welcome by mail to its makers.\n"
    "\n"
    "Pixtile ver." PIXTILE_VERSION
    "\n"
    "The Pixtile developers";

// The menu's texts are the same in both languages, and so are the option labels: they
// name the attributes of the page the options go into.
constexpr WindowText kWindowTexts[] = {
    {"Form1", kCaption, kCaption},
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
    {"Memo1", kJapaneseAbout, kEnglishAbout},
    {"ErrorOK", "OK", "OK"},
    // The web page's own, beyond the window.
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

std::span<const WindowText> windowTexts() { return kWindowTexts; }

std::string_view windowText(std::string_view key) {
  for (const WindowText& text : kWindowTexts) {
    if (text.key == key) {
      return inLanguage(text.japanese, text.english);
    }
  }
  return {};
}

}  // namespace pixtile
