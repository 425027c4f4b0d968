// The command line read in-process: what each line asks for, the usage errors with
// their words, and where each file's page goes.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "testing/expect_throw.h"

namespace pixtile::cli {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineTest, ReadsWhatTheLineAsksFor) {
  struct Case {
    Arguments arguments;
    PageKind kind;
    conversion::PageOptions options;
    Arguments files;
    std::optional<std::string> output;
  };
  const conversion::PageOptions defaults;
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
    const std::string shown = ::testing::PrintToString(c.arguments);
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.kind, c.kind) << shown;
    EXPECT_EQ(line.options.bgColor, c.options.bgColor) << shown;
    EXPECT_EQ(line.options.cellSpacing, c.options.cellSpacing) << shown;
    EXPECT_EQ(line.options.cellSize, c.options.cellSize) << shown;
    EXPECT_EQ(line.options.fontSize, c.options.fontSize) << shown;
    EXPECT_EQ(line.options.character, c.options.character) << shown;
    EXPECT_EQ(line.files, c.files) << shown;
    EXPECT_EQ(line.output, c.output) << shown;
    EXPECT_FALSE(line.help || line.version) << shown;
  }
}

// --help and --version ask for nothing else, and nothing else is checked.
TEST(CommandLineTest, HelpAndVersionNeedNoFile) {
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"a.bmp", "-h", "-o", "x", "b.bmp"}).help);
  EXPECT_TRUE(parseCommandLine({"--version", "--char", "😀"}).version);
}

// What the usage error's first line says; the converter prints it after its name.
TEST(CommandLineTest, UsageErrorSaysWhatWasWrong) {
  const std::pair<Arguments, std::string> cases[] = {
      {{"--frobnicate", "a.bmp"}, "知らないオプションです: --frobnicate"},
      {{"-t", "a.bmp"}, "知らないオプションです: -t"},
      {{"--table=yes", "a.bmp"}, "知らないオプションです: --table=yes"},
      {{"a.bmp", "--char"}, "--char に値がありません"},
      {{"a.bmp", "-o"}, "-o に値がありません"},
      {{"--output=", "a.bmp"}, "--output の FILE が空です"},
      {{"-o", "out.htm", "a.bmp", "--", "-b.BMP"}, "-o (--output) は FILE が一つのときだけ使えます"},
      {{"-o", "-", "a.bmp", "a.bmp"}, "-o (--output) は FILE が一つのときだけ使えます"},
      {{"-", "a.bmp", "-"}, "\"-\" (標準入力) は一度しか使えません"},
      {{}, "FILE がありません"},
      {{"--table", "--"}, "FILE がありません"},
      {{"-o", "out.htm"}, "FILE がありません"},
      // An option text the page cannot hold.
      {{"--char", "😀", "missing.bmp", "a.bmp", "--", "-b.BMP"}, "CHAR の「😀」は Shift_JIS で書けない文字です"},
      {{"--table", "--bgcolor=\xFF", "a.bmp"}, "BGCOLOR の文字が正しい UTF-8 ではありません"},
      {{"--table", "--size", "😀", "-o", "-", "a.bmp"}, "TD HEIGHT/WIDTH の「😀」は Shift_JIS で書けない文字です"},
  };
  for (const auto& [arguments, what] : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_THROW_MSG(parseCommandLine(arguments), UsageError, what);
  }
  // Only the texts the page uses are checked: a table page has no CHAR.
  EXPECT_EQ(parseCommandLine({"--table", "--char", "😀", "a.bmp"}).options.character, "😀");
}

// The page goes to -o's FILE instead of beside the picture, or with "-" to standard
// output; a picture read from standard input ("-") has its page on standard output.
TEST(CommandLineTest, DestinationIsWhereTheLineSays) {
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
    ASSERT_EQ(line.files.size(), 1u);
    EXPECT_EQ(destinationOf(line, line.files[0]).file, page) << ::testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace pixtile::cli
