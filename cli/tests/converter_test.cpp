// pixtile-convert end to end: arguments in, pages and messages out.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/tests/converter_run.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

using testing::crlfLines;
using testing::readFile;

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

// What the converter says of bad.bmp: the window's message, then why.
const std::string kLetterRefused =
    "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です. 先頭の 2 バイトが \"BM\" ではないので、BMP ファイルではありません。"
    "ほかの形式の絵は BMP に変換してください (例: convert in.png BMP3:out.bmp)。";

// Every test works in a folder of its own with two good pictures, one red and blue
// pixel each, and a text file that only looks like a picture by its name.
class ConverterTest : public ::testing::Test {
protected:
  void SetUp() override {
    const testing::BmpFormat format{.width = 2, .height = 1};
    const auto redThenBlue = testing::pixelList(2, {testing::bgrWord(kRed), testing::bgrWord(kBlue)});
    testing::writeBmpFile(dir.path() / "a.bmp", format, redThenBlue);
    testing::writeBmpFile(dir.path() / "-b.BMP", format, redThenBlue);
    testing::writeFile(dir.path() / "bad.bmp", "This is a letter, not a picture.\n");
  }

  ConverterRun run(const std::vector<std::string>& arguments) { return runConverter(dir.path(), arguments); }
  bool written(const std::string& page) const { return std::filesystem::exists(dir.path() / page); }
  std::string page(const std::string& name) const { return readFile(dir.path() / name); }

  testing::TempDir dir;
};

std::string tablePage(const std::string& bgColor, const std::string& spacing, const std::string& size) {
  const std::string cell = "<TD WIDTH=" + size + " HEIGHT=" + size + " BGCOLOR=\"#";
  return crlfLines({"<HTML><HEAD><TITLE>BMP*TABLE*HTML</TITLE></HEAD>",
                    "<BODY TEXT=black BGCOLOR=" + bgColor + "><P><CENTER>",
                    "<TABLE CELLSPACING=" + spacing + " CELLPADDING=0 BORDER=0>", "<TR>",
                    cell + "FF0000\"></TD>", cell + "0000FF\"></TD>", "</TR>", "</TABLE>",
                    "</CENTER></BODY></HTML>"});
}

// character is in Shift_JIS, as the page holds it.
std::string textPage(const std::string& bgColor, const std::string& fontSize, const std::string& character) {
  return crlfLines({"<HTML><HEAD><TITLE>BMP*TEXT*HTML</TITLE></HEAD>",
                    "<BODY TEXT=black BGCOLOR=" + bgColor + "><P><CENTER>", "<FONT SIZE=" + fontSize + ">",
                    "<FONT COLOR=\"#FF0000\">" + character + "</FONT><FONT COLOR=\"#0000FF\">" + character +
                        "</FONT><BR>",
                    "</FONT></CENTER></BODY></HTML>"});
}

TEST_F(ConverterTest, WritesTheRequestedPageSilently) {
  struct Case {
    std::vector<std::string> arguments;
    std::string page;
  };
  const Case cases[] = {
      {{"a.bmp"}, textPage("BLACK", "1", "\x81\x9C")},
      {{"--table", "a.bmp"}, tablePage("BLACK", "2", "2")},
      {{"--table", "--bgcolor", "RED", "--cellspacing", "0", "--size", "4", "a.bmp"}, tablePage("RED", "0", "4")},
      {{"--table", "--bgcolor=#FFFFFF", "--cellspacing=", "--size=1 1", "a.bmp"}, tablePage("#FFFFFF", "", "1 1")},
      {{"--text", "--font-size", "7", "--char", "■", "--bgcolor", "SNOW", "a.bmp"}, textPage("SNOW", "7", "\x81\xA1")},
      {{"--font-size=+2", "--char=<b>", "--bgcolor=a=b", "a.bmp"}, textPage("a=b", "+2", "<b>")},
      {{"--char=", "a.bmp"}, textPage("BLACK", "1", "")},
      {{"--table", "--text", "a.bmp"}, textPage("BLACK", "1", "\x81\x9C")},   // the last one counts
      {{"--text", "--table", "a.bmp"}, tablePage("BLACK", "2", "2")},
      {{"--char", "--table", "a.bmp"}, textPage("BLACK", "1", "--table")},   // a value may look like an option
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.path() / "a.bmp.htm");
    const ConverterRun result = run(c.arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.exitStatus, 0) << shown;
    EXPECT_EQ(result.out + result.err, "") << shown;
    EXPECT_EQ(page("a.bmp.htm"), c.page) << shown;
  }
}

TEST_F(ConverterTest, OptionsEndAtDoubleDash) {
  const ConverterRun result = run({"--table", "--", "-b.BMP"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(page("-b.BMP.htm"), tablePage("BLACK", "2", "2"));
}

TEST_F(ConverterTest, BatchGoesOnPastAFileThatFails) {
  testing::writeFile(dir.path() / "bad.bmp.htm", "an earlier page");
  const ConverterRun result = run({"--table", "a.bmp", "bad.bmp", "missing.bmp", "--", "-b.BMP"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "pixtile-convert: bad.bmp: " + kLetterRefused + "\n"
            "pixtile-convert: missing.bmp: ﾌｧｲﾙ missing.bmp は開けません. ファイルがありません。\n");
  EXPECT_EQ(page("a.bmp.htm"), tablePage("BLACK", "2", "2"));
  EXPECT_EQ(page("-b.BMP.htm"), tablePage("BLACK", "2", "2"));
  EXPECT_EQ(page("bad.bmp.htm"), "an earlier page");
  EXPECT_FALSE(written("missing.bmp.htm"));
}

TEST_F(ConverterTest, TextThatShiftJisCannotHoldWritesNothing) {
  testing::writeFile(dir.path() / "a.bmp.htm", "an earlier page");
  const ConverterRun result = run({"--char", "😀", "a.bmp", "--", "-b.BMP"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "pixtile-convert: a.bmp: CHAR の「😀」は Shift_JIS で書けない文字です.\n"
            "pixtile-convert: -b.BMP: CHAR の「😀」は Shift_JIS で書けない文字です.\n");
  EXPECT_EQ(page("a.bmp.htm"), "an earlier page");
  EXPECT_FALSE(written("-b.BMP.htm"));
  // Only the texts the page uses are written: a table page has no CHAR.
  EXPECT_EQ(run({"--table", "--char", "😀", "a.bmp"}).exitStatus, 0);
}

TEST_F(ConverterTest, UsageErrorsWriteNothingAndShowTheUsage) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate", "a.bmp"}, "pixtile-convert: 知らないオプションです: --frobnicate\n"},
      {{"-t", "a.bmp"}, "pixtile-convert: 知らないオプションです: -t\n"},
      {{"--table=yes", "a.bmp"}, "pixtile-convert: 知らないオプションです: --table=yes\n"},
      {{"a.bmp", "--char"}, "pixtile-convert: --char に値がありません\n"},
      {{}, "pixtile-convert: FILE がありません\n"},
      {{"--table", "--"}, "pixtile-convert: FILE がありません\n"},
  };
  for (const auto& [arguments, firstLine] : cases) {
    const ConverterRun result = run(arguments);
    const std::string shown = ::testing::PrintToString(arguments);
    EXPECT_EQ(result.exitStatus, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err.substr(0, firstLine.size()), firstLine) << shown;
    EXPECT_NE(result.err.find("\n使い方: pixtile-convert [--table | --text]"), std::string::npos) << shown;
    EXPECT_FALSE(written("a.bmp.htm")) << shown;
  }
}

TEST_F(ConverterTest, HelpAndVersion) {
  const ConverterRun help = run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("使い方: pixtile-convert [--table | --text]", 0), 0u);
  EXPECT_NE(help.out.find("--char TEXT         CHAR、テキストのみ (既定: ●)"), std::string::npos);
  const ConverterRun version = run({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "pixtile-convert 1.0\n");
}

TEST_F(ConverterTest, ProgressOnlyOnATerminalAndClearedAtTheEnd) {
  const std::vector<std::string> batch = {"a.bmp", "bad.bmp", "a.bmp", "--", "-b.BMP", "-b.BMP"};
  const ConverterRun piped = run(batch);
  EXPECT_EQ(piped.err, "pixtile-convert: bad.bmp: " + kLetterRefused + "\n");

  const ConverterRun shown = runConverter(dir.path(), batch, ErrorOutput::terminal);
  EXPECT_EQ(shown.exitStatus, 1);
  // The terminal turns each line end into CR LF.
  EXPECT_EQ(shown.err,
            "\r\033[K0/5 a.bmp\r\033[K1/5 bad.bmp\r\033[K"
            "pixtile-convert: bad.bmp: " + kLetterRefused + "\r\n"
            "\r\033[K2/5 a.bmp\r\033[K3/5 -b.BMP\r\033[K4/5 -b.BMP\r\033[K");

  const ConverterRun few = runConverter(dir.path(), {"a.bmp", "bad.bmp", "a.bmp"}, ErrorOutput::terminal);
  EXPECT_EQ(few.err, "pixtile-convert: bad.bmp: " + kLetterRefused + "\r\n");
}

}  // namespace
}  // namespace pixtile::cli
