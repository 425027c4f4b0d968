// The command line read in-process: what each line asks for, the usage errors with
// their words, and where each file's page goes.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "core/language.h"
#include "testing/expect_throw.h"

namespace pixtile::cli {
namespace {

using Arguments = std::vector<std::string>;

// Each case pairs one argument list with the kind, the options, the FILE list and the -o value
// that parsing it must yield. An option given as "--name=TEXT" is cut at its first '=', so
// "--bgcolor=a=b" sets BGCOLOR to "a=b" and "--cellspacing=" sets an empty CELLSPACING.
TEST(CommandLineTest, ReadsWhatTheLineAsksFor) {
  // The expected result of one argument list; output is nullopt when no -o or --output is given.
  struct Case {
    Arguments arguments;
    PageKind kind;
    conversion::PageOptions options;
    Arguments files;
    std::optional<std::string> output;
  };
  // A default-constructed PageOptions is what a line without option texts yields. The case with
  // "--char --table" spells its values out: BLACK, 2, 2, 1 and ●.
  const conversion::PageOptions defaults;
  // The lists hold no program name: {"a.bmp"} alone gives the FILE list {"a.bmp"}.
  const Case cases[] = {
      {{"a.bmp"}, PageKind::text, defaults, {"a.bmp"}, std::nullopt},
      {{"--table", "--bgcolor", "RED", "--cellspacing", "0", "--size", "4", "a.bmp"},
       PageKind::table,
       {.bgColor = "RED", .cellSpacing = "0", .cellSize = "4", .fontSize = "1", .character = "●"},
       {"a.bmp"},
       std::nullopt},
      {{"--font-size=+2", "--char=<b>", "--bgcolor=a=b", "--cellspacing=", "a.bmp"},
       PageKind::text,
       {.bgColor = "a=b", .cellSpacing = "", .cellSize = "2", .fontSize = "+2", .character = "<b>"},
       {"a.bmp"},
       std::nullopt},
      {{"--table", "--text", "a.bmp"}, PageKind::text, defaults, {"a.bmp"}, std::nullopt},  // the last one counts
      {{"--text", "--table", "a.bmp"}, PageKind::table, defaults, {"a.bmp"}, std::nullopt},
      // A value may look like an option; after "--" everything is a FILE; "-" is one.
      {{"--char", "--table", "a.bmp"},
       PageKind::text,
       {.bgColor = "BLACK", .cellSpacing = "2", .cellSize = "2", .fontSize = "1", .character = "--table"},
       {"a.bmp"},
       std::nullopt},
      {{"--table", "--", "-b.BMP", "--text"}, PageKind::table, defaults, {"-b.BMP", "--text"}, std::nullopt},
      {{"-", "a.bmp", "--"}, PageKind::text, defaults, {"-", "a.bmp"}, std::nullopt},
      {{"a.bmp", "-o", "-", "--table"}, PageKind::table, defaults, {"a.bmp"}, "-"},
      {{"--output", "sub/out.htm", "a.bmp"}, PageKind::text, defaults, {"a.bmp"}, "sub/out.htm"},
      {{"--output=out.htm", "--", "-b.BMP"}, PageKind::text, defaults, {"-b.BMP"}, "out.htm"},
  };
  for (const auto& c : cases) {
    // Printed after each failed expectation, so a failure names the argument list that caused it.
    const std::string shown = ::testing::PrintToString(c.arguments);
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.kind, c.kind) << shown;
    // Options are compared one field at a time, so a failure names the field that differs.
    EXPECT_EQ(line.options.bgColor, c.options.bgColor) << shown;
    EXPECT_EQ(line.options.cellSpacing, c.options.cellSpacing) << shown;
    EXPECT_EQ(line.options.cellSize, c.options.cellSize) << shown;
    EXPECT_EQ(line.options.fontSize, c.options.fontSize) << shown;
    EXPECT_EQ(line.options.character, c.options.character) << shown;
    // FILEs keep their order. "-" is kept as a FILE, and so is anything after "--", even "--text"
    // or "-b.BMP".
    EXPECT_EQ(line.files, c.files) << shown;
    // output holds -o's FILE as written, including "-".
    EXPECT_EQ(line.output, c.output) << shown;
    // None of these lines contains -h, --help or --version, so neither flag may be set.
    EXPECT_FALSE(line.help || line.version) << shown;
  }
}

// --help and --version ask for nothing else, and nothing else is checked.
TEST(CommandLineTest, HelpAndVersionNeedNoFile) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  // -h wins even with two FILEs and -o. Without it, that combination raises the "only one FILE"
  // usage error tested below.
  EXPECT_TRUE(parseCommandLine({"a.bmp", "-h", "-o", "x", "b.bmp"}).help);
  // --version wins over a --char text that would otherwise be a usage error, because "😀" cannot be
  // written in Shift_JIS.
  EXPECT_TRUE(parseCommandLine({"--version", "--char", "😀"}).version);
}

// What the usage error's first line says, in both languages; the converter prints it
// after its name.
TEST(CommandLineTest, UsageErrorSaysWhatWasWrong) {
  // Each case gives arguments that must throw UsageError, with the expected first line in each
  // language.
  const struct {
    Arguments arguments;
    std::string japanese;
    std::string english;
  } cases[] = {
      {{"--frobnicate", "a.bmp"}, "知らないオプションです: --frobnicate", "unrecognized option '--frobnicate'"},
      {{"-t", "a.bmp"}, "知らないオプションです: -t", "unrecognized option '-t'"},
      {{"--table=yes", "a.bmp"}, "知らないオプションです: --table=yes", "unrecognized option '--table=yes'"},
      {{"a.bmp", "--char"}, "--char に値がありません", "option '--char' requires an argument"},
      {{"a.bmp", "-o"}, "-o に値がありません", "option '-o' requires an argument"},
      {{"--output=", "a.bmp"}, "--output の FILE が空です", "option '--output' requires a FILE that is not empty"},
      {{"-o", "out.htm", "a.bmp", "--", "-b.BMP"},
       "-o (--output) は FILE が一つのときだけ使えます",
       "-o (--output) takes only one FILE to convert"},
      {{"-o", "-", "a.bmp", "a.bmp"},
       "-o (--output) は FILE が一つのときだけ使えます",
       "-o (--output) takes only one FILE to convert"},
      {{"-", "a.bmp", "-"}, "\"-\" (標準入力) は一度しか使えません", "'-' (standard input) can be given only once"},
      {{}, "FILE がありません", "missing FILE"},
      {{"--table", "--"}, "FILE がありません", "missing FILE"},
      {{"-o", "out.htm"}, "FILE がありません", "missing FILE"},
      // An option text the page cannot hold.
      {{"--char", "😀", "missing.bmp", "a.bmp", "--", "-b.BMP"},
       "CHAR の「😀」は Shift_JIS で書けない文字です",
       "CHAR: \"😀\" cannot be written in Shift_JIS"},
      {{"--table", "--bgcolor=\xFF", "a.bmp"},
       "BGCOLOR の文字が正しい UTF-8 ではありません",
       "BGCOLOR: not valid UTF-8"},
      {{"--table", "--size", "😀", "-o", "-", "a.bmp"},
       "TD HEIGHT/WIDTH の「😀」は Shift_JIS で書けない文字です",
       "TD HEIGHT/WIDTH: \"😀\" cannot be written in Shift_JIS"},
  };
  // Each argument list is parsed twice: once in Japanese and once in English.
  for (const auto& c : cases) {
    // Attaches the argument list to every failure inside this iteration.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // Japanese is in force here, because each pass sets it back before the next case.
    EXPECT_THROW_MSG(parseCommandLine(c.arguments), UsageError, c.japanese);
    // The same error must be reported in English words once the language is switched.
    setLanguage(Language::english);
    EXPECT_THROW_MSG(parseCommandLine(c.arguments), UsageError, c.english);
    // Restores Japanese so the next case, and the tests after this one, start from it. EXPECT does
    // not return on failure, so this line always runs.
    setLanguage(Language::japanese);
  }
  // Only the texts the page uses are checked: a table page has no CHAR.
  EXPECT_EQ(parseCommandLine({"--table", "--char", "😀", "a.bmp"}).options.character, "😀");
}

// The help, byte for byte in Japanese; in English, where a terminal that shows only
// ASCII is told the default CHAR by its name.
TEST(CommandLineTest, HelpInBothLanguages) {
  // With no language set in this test, the help comes out in Japanese. It lacks the English help's
  // two lines about LC_ALL, LC_MESSAGES, LANG and LANGUAGE.
  EXPECT_EQ(usage(),
            "使い方: pixtile-convert [--table | --text] [オプション...] FILE...\n"
            "画像を、画像ファイルを使わずに絵を見せる HTML ページに変換します。\n"
            "読める画像は BMP、PNG、JPEG、GIF、WebP です (種類は先頭のバイトで決めます)。\n"
            "ページは FILE の名前に \".htm\" を付けた名前で同じフォルダーに書きます\n"
            "(SAMPLE.BMP なら SAMPLE.BMP.htm)。縦横 80 ピクセルを超える絵は縮小します。\n"
            "FILE が \"-\" なら絵は標準入力から読み、ページは標準出力に書きます。\n"
            "ページは Shift_JIS で書き、1 行目でそう宣言します。\n"
            "\n"
            "  --table             テーブルで表示する (セルの背景色で描く)\n"
            "  --text              テキストで表示する (文字の色で描く、既定)\n"
            "  --bgcolor TEXT      BGCOLOR (既定: BLACK)\n"
            "  --cellspacing TEXT  CELLSPACING、テーブルのみ (既定: 2)\n"
            "  --size TEXT         TD HEIGHT/WIDTH、テーブルのみ (既定: 2)\n"
            "  --font-size TEXT    FONT SIZE、テキストのみ (既定: 1)\n"
            "  --char TEXT         CHAR、テキストのみ (既定: ●)\n"
            "  --compact           同じ絵をずっと少ないバイト数で書く。CELLSPACING 0 の\n"
            "                      テーブルはブラウザーでだけ同じに表示される\n"
            "  -o, --output FILE   ページを FILE に書く (\"-\" なら標準出力)。\n"
            "                      変換する FILE が一つのときだけ使える\n"
            "  -v, --verbose       書いたページを cp -v のように一つずつ示す\n"
            "                      (ページを標準出力に書くときは標準エラー出力に)\n"
            "  -h, --help          この説明を表示する\n"
            "  --version           版を表示する\n"
            "\n"
            "値のあるオプションは --name=TEXT とも書けます。\"--\" の後はすべて FILE です。\n"
            "--table と --text は後に書いた方が効きます。\n"
            "ページは書き終えてから前のページと置き換えます。変換に失敗しても、途中で止めても、\n"
            "前のページはそのまま残ります。\n"
            "終了コード: 0 すべて変換した、1 変換できないファイルがあった、\n"
            "2 使い方の誤り (ページに書けない文字のオプションも)\n");
  // Builds the English help around the default CHAR's text. That text is the only part that
  // differs between the two English checks below.
  const auto english = [](std::string_view character) {
    return "Usage: pixtile-convert [--table | --text] [OPTION...] FILE...\n"
           "Convert pictures into HTML pages that show the picture without any image file.\n"
           "Pictures read: BMP, PNG, JPEG, GIF and WebP, told by their first bytes.\n"
           "Each page is written beside its FILE, named after it with \".htm\" added\n"
           "(SAMPLE.BMP gives SAMPLE.BMP.htm). Pictures over 80 pixels a side are shrunk.\n"
           "If FILE is \"-\", the picture is read from standard input and the page is written\n"
           "to standard output. Pages are in Shift_JIS and say so on their first line.\n"
           "\n"
           "  --table             show as a table (cells in the picture's colours)\n"
           "  --text              show as text (characters in its colours; the default)\n"
           "  --bgcolor TEXT      BGCOLOR (default: BLACK)\n"
           "  --cellspacing TEXT  CELLSPACING, table only (default: 2)\n"
           "  --size TEXT         TD HEIGHT/WIDTH, table only (default: 2)\n"
           "  --font-size TEXT    FONT SIZE, text only (default: 1)\n"
           "  --char TEXT         CHAR, text only (default: " +
           std::string(character) +
           ")\n"
           "  --compact           write the same picture in far fewer bytes; a table at\n"
           "                      CELLSPACING 0 then shows the same only in browsers\n"
           "  -o, --output FILE   write the page to FILE (\"-\" for standard output);\n"
           "                      only with one FILE to convert\n"
           "  -v, --verbose       name each page written, as cp -v does\n"
           "                      (on standard error for a page on standard output)\n"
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
  };
  // The English help with the default CHAR shown as the character itself.
  setLanguage(Language::english);
  EXPECT_EQ(usage(), english("●"));
  // In ASCII-only mode the default CHAR is given by its Unicode name, "U+25CF BLACK CIRCLE",
  // instead of "●".
  setAsciiOnly(true);
  EXPECT_EQ(usage(), english("U+25CF BLACK CIRCLE"));
  // Undoes both settings in reverse order, so later tests see Japanese with non-ASCII output
  // allowed.
  setAsciiOnly(false);
  setLanguage(Language::japanese);
}

// The page goes to -o's FILE instead of beside the picture, or with "-" to standard
// output; a picture read from standard input ("-") has its page on standard output.
TEST(CommandLineTest, DestinationIsWhereTheLineSays) {
  // Each argument list is paired with the page file expected; nullopt stands for standard output.
  const std::pair<Arguments, std::optional<std::string>> cases[] = {
      {{"a.bmp"}, "a.bmp.htm"},
      {{"sub/SAMPLE.BMP"}, "sub/SAMPLE.BMP.htm"},
      {{"-o", "out.htm", "a.bmp"}, "out.htm"},
      {{"a.bmp", "-o", "-"}, std::nullopt},
      {{"-"}, std::nullopt},
      {{"-o", "out.htm", "-"}, "out.htm"},
      {{"-o", "-", "--", "-"}, std::nullopt},
  };
  for (const auto& [arguments, page] : cases) {
    const CommandLine line = parseCommandLine(arguments);
    // Every case names exactly one FILE. ASSERT stops this test before files[0] could be read from
    // an empty list.
    ASSERT_EQ(line.files.size(), 1u);
    // Without -o, the page is the FILE's path with ".htm" added, folder kept: "sub/SAMPLE.BMP"
    // gives "sub/SAMPLE.BMP.htm". With "-o out.htm" the page goes to out.htm even for "-" read
    // from standard input. "-o -" sends it to standard output.
    EXPECT_EQ(destinationOf(line, line.files[0]).file, page) << ::testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace pixtile::cli
