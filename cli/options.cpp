/*
 * Builds the option table that both the parser and --help read, and turns it into the help text.
 * Each entry in kOptions gives an option's long and short names, the name of its value, its
 * Action, the page option it sets, and its help words in both languages. optionNamed finds the
 * first entry matching an argument's name. helpText puts the usage text, one block per option from
 * linesOf and the notes together, each chosen by Words::shown() for the process's language.
 * linesOf sets names in a column 20 wide after two spaces and adds a page option's default from
 * the window's design.
 */
#include "cli/options.h"

#include <algorithm>

#include "core/language.h"

namespace pixtile::cli {
namespace {

using design::PageOption;
using design::Words;

// The order here is the order of the help, and optionNamed returns the first entry that matches,
// so each long or short name must appear only once.
constexpr Option kOptions[] = {
    {"--table",
     "",
     "",
     Action::table,
     {},
     {"テーブルで表示する (セルの背景色で描く)", "show as a table (cells in the picture's colours)"}},
    {"--text",
     "",
     "",
     Action::text,
     {},
     {"テキストで表示する (文字の色で描く、既定)", "show as text (characters in its colours; the default)"}},
    {"--bgcolor", "", "TEXT", Action::pageOption, PageOption::bgColor, {"BGCOLOR", "BGCOLOR"}},
    {"--cellspacing",
     "",
     "TEXT",
     Action::pageOption,
     PageOption::cellSpacing,
     {"CELLSPACING、テーブルのみ", "CELLSPACING, table only"}},
    {"--size",
     "",
     "TEXT",
     Action::pageOption,
     PageOption::cellSize,
     {"TD HEIGHT/WIDTH、テーブルのみ", "TD HEIGHT/WIDTH, table only"}},
    {"--font-size",
     "",
     "TEXT",
     Action::pageOption,
     PageOption::fontSize,
     {"FONT SIZE、テキストのみ", "FONT SIZE, text only"}},
    {"--char", "", "TEXT", Action::pageOption, PageOption::character, {"CHAR、テキストのみ", "CHAR, text only"}},
    {"--compact",
     "",
     "",
     Action::compact,
     {},
     {"同じ絵をずっと少ないバイト数で書く。CELLSPACING 0 の\nテーブルはブラウザーでだけ同じに表示される",
      "write the same picture in far fewer bytes; a table at\nCELLSPACING 0 then shows the same only in browsers"}},
    {"--output",
     "-o",
     "FILE",
     Action::output,
     {},
     {"ページを FILE に書く (\"-\" なら標準出力)。\n変換する FILE が一つのときだけ使える",
      "write the page to FILE (\"-\" for standard output);\nonly with one FILE to convert"}},
    {"--verbose",
     "-v",
     "",
     Action::verbose,
     {},
     {"書いたページを cp -v のように一つずつ示す\n(ページを標準出力に書くときは標準エラー出力に)",
      "name each page written, as cp -v does\n(on standard error for a page on standard output)"}},
    {"--help", "-h", "", Action::help, {}, {"この説明を表示する", "display this help and exit"}},
    {"--version", "", "", Action::version, {}, {"版を表示する", "output version information and exit"}},
};

// What the help says before and after the options.
constexpr Words kUsage = {
    "使い方: pixtile-convert [--table | --text] [オプション...] FILE...\n"
    "画像を、画像ファイルを使わずに絵を見せる HTML ページに変換します。\n"
    "読める画像は BMP、PNG、JPEG、GIF、WebP です (種類は先頭のバイトで決めます)。\n"
    "ページは FILE の名前に \".htm\" を付けた名前で同じフォルダーに書きます\n"
    "(SAMPLE.BMP なら SAMPLE.BMP.htm)。縦横 80 ピクセルを超える絵は縮小します。\n"
    "FILE が \"-\" なら絵は標準入力から読み、ページは標準出力に書きます。\n"
    "ページは Shift_JIS で書き、1 行目でそう宣言します。\n",
    "Usage: pixtile-convert [--table | --text] [OPTION...] FILE...\n"
    "Convert pictures into HTML pages that show the picture without any image file.\n"
    "Pictures read: BMP, PNG, JPEG, GIF and WebP, told by their first bytes.\n"
    "Each page is written beside its FILE, named after it with \".htm\" added\n"
    "(SAMPLE.BMP gives SAMPLE.BMP.htm). Pictures over 80 pixels a side are shrunk.\n"
    "If FILE is \"-\", the picture is read from standard input and the page is written\n"
    "to standard output. Pages are in Shift_JIS and say so on their first line.\n"};
constexpr Words kNotes = {
    "値のあるオプションは --name=TEXT とも書けます。\"--\" の後はすべて FILE です。\n"
    "--table と --text は後に書いた方が効きます。\n"
    "ページは書き終えてから前のページと置き換えます。変換に失敗しても、途中で止めても、\n"
    "前のページはそのまま残ります。\n"
    "終了コード: 0 すべて変換した、1 変換できないファイルがあった、\n"
    "2 使い方の誤り (ページに書けない文字のオプションも)\n",
    "An option that takes TEXT can also be written --name=TEXT. Every argument after\n"
    "\"--\" is a FILE. Of --table and --text, the last one given counts.\n"
    "A page replaces the previous one only once it is written whole: a conversion\n"
    "that fails or is interrupted leaves the previous page as it was.\n"
    "Messages are in Japanese where LC_ALL, LC_MESSAGES or LANG (the first one set)\n"
    "names Japanese, or LANGUAGE puts Japanese before English; in English elsewhere.\n"
    "Exit status: 0 if every file was converted, 1 if a file could not be,\n"
    "2 for a usage error (an option text the page cannot hold among them).\n"};
// Opens the parenthesis that linesOf closes with ")" after the default's text.
constexpr Words kDefault = {" (既定: ", " (default: "};

// The options' names stand in a column this wide, after two spaces; their words follow.
constexpr std::size_t kNamesWidth = 20;
constexpr std::string_view kIndent = "  ";

// A default as a terminal that shows only ASCII is told it in English: by its
// character's name. The Japanese texts are always UTF-8.
std::string_view shownDefault(std::string_view text) {
  // Only a default that is exactly "●" is replaced, and only in English on an ASCII-only terminal;
  // in Japanese the character is kept as it is.
  return language() == Language::english && asciiOnly() && text == "●" ? "U+25CF BLACK CIRCLE" : text;
}

// For example, --output gives "-o, --output FILE", --bgcolor gives "--bgcolor TEXT", and --table
// gives just "--table".
std::string namesOf(const Option& option) {
  std::string names = option.shortName.empty() ? "" : std::string(option.shortName) + ", ";
  names += option.longName;
  if (!option.valueName.empty()) {
    names += " " + std::string(option.valueName);
  }
  return names;
}

// One option's lines: its names, then its words, their further lines below the first.
std::string linesOf(const Option& option) {
  std::string words(option.help.shown());
  if (option.pageOption) {
    words += std::string(kDefault.shown()) + std::string(shownDefault(design::initialText(*option.pageOption))) + ")";
  }
  const std::string names = namesOf(option);
  const std::string under(kIndent.size() + kNamesWidth, ' ');
  // Pads the names out to kNamesWidth: "-o, --output FILE" is 17 characters, so 3 spaces follow
  // it. The min keeps the subtraction from wrapping for a name of 20 or more characters; such a
  // name gets no padding, and its words follow it directly.
  std::string lines =
      std::string(kIndent) + names + std::string(kNamesWidth - std::min(names.size(), kNamesWidth), ' ');
  // Each piece of the words up to a newline becomes one line of its own. On the last piece find
  // gives npos, and substr then takes the rest of the string. Every further line starts with the
  // 22 spaces in under, so it lines up below the first line's words.
  for (std::size_t start = 0;;) {
    const std::size_t end = words.find('\n', start);
    lines += words.substr(start, end - start) + "\n";
    if (end == std::string::npos) {
      return lines;
    }
    lines += under;
    start = end + 1;
  }
}

}  // namespace

// The whole table, in the order of the help.
std::span<const Option> options() { return kOptions; }

const Option* optionNamed(std::string_view name) {
  const auto* found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& option) {
    // The short name is compared only when it is non-empty, so an empty argument never matches an
    // option that has no short name.
    return name == option.longName || (!option.shortName.empty() && name == option.shortName);
  });
  return found == std::end(kOptions) ? nullptr : found;
}

// The layout is the usage text, a blank line, each option's lines, another blank line, then the
// notes.
std::string helpText() {
  std::string help(kUsage.shown());
  help += "\n";
  for (const Option& option : kOptions) {
    help += linesOf(option);
  }
  help += "\n";
  help += kNotes.shown();
  return help;
}

}  // namespace pixtile::cli
