// What the converter prints, in-process: a usage error's two lines, a failure's line,
// the progress line, and the catch-all's line for whatever escapes a run.
#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "cli/command_line.h"
#include "cli/console.h"
#include "core/error.h"
#include "core/language.h"

namespace pixtile::cli {
namespace {

// A failure with an explanation, as a refused picture has one.
class ExplainedError : public Error {
public:
  ExplainedError() : Error("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です") {}
  std::string explanation() const override { return "なぜなら。"; }
};

class ConsoleTest : public ::testing::Test {
protected:
  Console console(bool errorIsTerminal = false) { return Console(out, err, errorIsTerminal); }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ConsoleTest, UsageErrorSaysWhatWasWrongAndPointsToHelp) {
  console().usageError("知らないオプションです: --frobnicate");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "pixtile-convert: 知らないオプションです: --frobnicate\n"
            "使い方は \"pixtile-convert --help\" で表示します。\n");
}

TEST_F(ConsoleTest, HelpAndVersionOnStandardOutput) {
  Console shown = console();
  shown.help();
  EXPECT_EQ(out.str(), usage());
  out.str("");
  shown.version();
  EXPECT_EQ(out.str(), "pixtile-convert 1.0\n");
  EXPECT_EQ(err.str(), "");
}

// A page without cells: one line, after the picture's name, quoted as every name the
// converter prints is (core/tests/messages_test holds its words in both languages).
TEST_F(ConsoleTest, PageWithoutCellsSaysWhyInOneLine) {
  Console shown = console();
  shown.pageWithoutCells("tall.bmp", 16, 300);
  shown.pageWithoutCells("-", 0, 0);
  shown.pageWithoutCells("a b.bmp", 0, 0);
  EXPECT_EQ(err.str(),
            "pixtile-convert: tall.bmp: 16 × 300 の画像は幅が細すぎて、80 × 80 に収めると 1 列も残らないので、"
            "ページにはセルがありません\n"
            "pixtile-convert: -: 0 × 0 の空の画像なので、ページにはセルがありません\n"
            "pixtile-convert: 'a b.bmp': 0 × 0 の空の画像なので、ページにはセルがありません\n");
  EXPECT_EQ(out.str(), "");
}

// The message, then on the same line the explanation where there is one, after the
// name of the file that failed.
TEST_F(ConsoleTest, FailureLineNamesTheFile) {
  Console shown = console();
  shown.pictureFailure("bad.bmp", {.message = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.", .explanation = "なぜなら。", .path = {}});
  shown.pageFailure("a.bmp.htm", {.message = "ﾌｧｲﾙへのｱｸｾｽが拒否されました.", .explanation = {}, .path = {}});
  shown.pageFailure(std::nullopt, {.message = "ﾃﾞｨｽｸがいっぱいです.", .explanation = {}, .path = {}});
  EXPECT_EQ(err.str(),
            "pixtile-convert: bad.bmp: ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です. なぜなら。\n"
            "pixtile-convert: a.bmp.htm: ﾌｧｲﾙへのｱｸｾｽが拒否されました.\n"
            "pixtile-convert: 標準出力: ﾃﾞｨｽｸがいっぱいです.\n");
  EXPECT_EQ(out.str(), "");
}

// Only on a terminal and for more than three files; a failure's line clears it first.
TEST_F(ConsoleTest, ProgressOnlyOnATerminalForLongBatches) {
  const FailureText failure{.message = "不明なエラーです.", .explanation = {}, .path = {}};
  for (const bool terminal : {false, true}) {
    err.str("");
    Console shown = console(terminal);
    shown.progress(0, 3, "a.bmp");
    shown.progress(1, 3, "b.bmp");
    shown.clearProgress();
    EXPECT_EQ(err.str(), "") << terminal;
  }
  const std::pair<bool, std::string> cases[] = {
      {false, "pixtile-convert: b.bmp: 不明なエラーです.\n"},
      {true,
       "\r\033[K0/4 a.bmp\r\033[K1/4 b.bmp\r\033[Kpixtile-convert: b.bmp: 不明なエラーです.\n"
       "\r\033[K2/4 c.bmp\r\033[K"},
  };
  for (const auto& [terminal, said] : cases) {
    err.str("");
    Console shown = console(terminal);
    shown.progress(0, 4, "a.bmp");
    shown.progress(1, 4, "b.bmp");
    shown.pictureFailure("b.bmp", failure);
    shown.progress(2, 4, "c.bmp");
    shown.clearProgress();
    EXPECT_EQ(err.str(), said) << terminal;
  }
}

// Whatever escapes a run is told in the catch point's words, and the exit status is 1.
TEST_F(ConsoleTest, CatchAllReportsWhateverEscapes) {
  const std::pair<std::function<int()>, std::string> cases[] = {
      {[]() -> int { throw std::bad_alloc(); }, "pixtile-convert: メモリが足りません.\n"},
      {[]() -> int { throw 42; }, "pixtile-convert: 不明なエラーです.\n"},
      {[]() -> int { throw ExplainedError(); }, "pixtile-convert: ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です. なぜなら。\n"},
  };
  for (const auto& [run, said] : cases) {
    err.str("");
    Console shown = console();
    EXPECT_EQ(catchAll(shown, run), 1) << said;
    EXPECT_EQ(err.str(), said);
  }
  err.str("");
  Console shown = console();
  EXPECT_EQ(catchAll(shown, [] { return 2; }), 2);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "");
}

// In English a failure's line is as a GNU tool's: the explanation where there is one,
// else the message, with no final full stop and a small first letter, but for a word
// in capitals or the path the text starts with.
TEST_F(ConsoleTest, EnglishLinesAsGnuToolsSayThem) {
  const struct {
    FailureText failure;
    std::string said;
  } cases[] = {
      {{.message = "Not a valid bitmap image.",
        .explanation = "Not a BMP file (it does not start with \"BM\").",
        .path = {}},
       "pixtile-convert: photo.bmp: not a BMP file (it does not start with \"BM\")\n"},
      {{.message = "Disk full.", .explanation = {}, .path = {}}, "pixtile-convert: photo.bmp: disk full\n"},
      {{.message = "I/O error (5).", .explanation = {}, .path = {}}, "pixtile-convert: photo.bmp: I/O error (5)\n"},
      {{.message = "RLE8 compression at 4 bits.", .explanation = {}, .path = {}},
       "pixtile-convert: photo.bmp: RLE8 compression at 4 bits\n"},
      {{.message = "Photo.bmp is gone.", .explanation = {}, .path = "Photo.bmp"},
       "pixtile-convert: photo.bmp: Photo.bmp is gone\n"},
  };
  setLanguage(Language::english);
  for (const auto& c : cases) {
    err.str("");
    console().pictureFailure("photo.bmp", c.failure);
    EXPECT_EQ(err.str(), c.said);
  }
  err.str("");
  Console shown = console();
  shown.pageFailure(std::nullopt, {.message = "Disk full.", .explanation = {}, .path = {}});
  shown.usageError("unrecognized option '--frobnicate'");
  EXPECT_EQ(catchAll(shown, []() -> int { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(catchAll(shown, []() -> int { throw ExplainedError(); }), 1);
  EXPECT_EQ(err.str(),
            "pixtile-convert: standard output: disk full\n"
            "pixtile-convert: unrecognized option '--frobnicate'\n"
            "Try 'pixtile-convert --help' for more information.\n"
            "pixtile-convert: out of memory\n"
            "pixtile-convert: なぜなら。\n");
  setLanguage(Language::japanese);
}

}  // namespace
}  // namespace pixtile::cli
