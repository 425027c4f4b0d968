// pixtile-convert end to end: arguments in, pages and messages out.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "cli/tests/converter_run.h"
#include "bmp/bitmap.h"
#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/error.h"
#include "system/file_source.h"
#include "system/page_sink.h"
#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/expect_throw.h"
#include "testing/picture_file.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

using testing::crlfLines;
using testing::readFile;

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::string_view kDeclaration = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">";

// What the converter says of bad.bmp: the window's message, then why.
const std::string kLetterRefused =
    "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です. BMP、PNG、JPEG、GIF、WebP のどの画像でもありません "
    "(先頭のバイトがどの形式とも合いません)。このどれかで保存し直してください (例: convert in.tif out.png)。";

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

  // count copies p0.bmp, p1.bmp ... of one small picture with a large page, and the
  // command that converts them all to tables; picture.bmp.htm is the page each gets.
  std::vector<std::string> writeBatch(int count) {
    testing::writeBmpFile(dir.path() / "picture.bmp", {.width = 80, .height = 80},
                          [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 3 | y << 10); });
    EXPECT_EQ(run({"--table", "picture.bmp"}).exitStatus, 0);
    std::vector<std::string> arguments = {PIXTILE_CONVERT, "--table"};
    for (int i = 0; i < count; ++i) {
      const std::string name = "p" + std::to_string(i) + ".bmp";
      std::filesystem::copy_file(dir.path() / "picture.bmp", dir.path() / name);
      arguments.push_back(name);
    }
    return arguments;
  }

  testing::TempDir dir;
};

std::string tablePage(const std::string& bgColor, const std::string& spacing, const std::string& size) {
  const std::string cell = "<TD WIDTH=" + size + " HEIGHT=" + size + " BGCOLOR=\"#";
  return crlfLines({"<HTML><HEAD>" + std::string(kDeclaration) + "<TITLE>BMP*TABLE*HTML</TITLE></HEAD>",
                    "<BODY TEXT=black BGCOLOR=" + bgColor + "><P><CENTER>",
                    "<TABLE CELLSPACING=" + spacing + " CELLPADDING=0 BORDER=0>", "<TR>", cell + "FF0000\"></TD>",
                    cell + "0000FF\"></TD>", "</TR>", "</TABLE>", "</CENTER></BODY></HTML>"});
}

// character is in Shift_JIS, as the page holds it.
std::string textPage(const std::string& bgColor, const std::string& fontSize, const std::string& character) {
  return crlfLines(
      {"<HTML><HEAD>" + std::string(kDeclaration) + "<TITLE>BMP*TEXT*HTML</TITLE></HEAD>",
       "<BODY TEXT=black BGCOLOR=" + bgColor + "><P><CENTER>", "<FONT SIZE=" + fontSize + ">",
       "<FONT COLOR=\"#FF0000\">" + character + "</FONT><FONT COLOR=\"#0000FF\">" + character + "</FONT><BR>",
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
      {{"--table", "--text", "a.bmp"}, textPage("BLACK", "1", "\x81\x9C")},  // the last one counts
      {{"--text", "--table", "a.bmp"}, tablePage("BLACK", "2", "2")},
      {{"--char", "--table", "a.bmp"}, textPage("BLACK", "1", "--table")},  // a value may look like an option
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
  EXPECT_EQ(result.err, "pixtile-convert: bad.bmp: " + kLetterRefused +
                            "\n"
                            "pixtile-convert: missing.bmp: ﾌｧｲﾙ missing.bmp は開けません. ファイルがありません。\n");
  EXPECT_EQ(page("a.bmp.htm"), tablePage("BLACK", "2", "2"));
  EXPECT_EQ(page("-b.BMP.htm"), tablePage("BLACK", "2", "2"));
  EXPECT_EQ(page("bad.bmp.htm"), "an earlier page");
  EXPECT_FALSE(written("missing.bmp.htm"));
}

// The page goes to -o's FILE instead of beside the picture, or with "-" to standard
// output; a picture read from standard input ("-") has its page on standard output.
TEST_F(ConverterTest, OutputGoesWhereTheCommandLineSays) {
  std::filesystem::create_directory(dir.path() / "sub");
  struct Case {
    std::vector<std::string> arguments;
    std::string file;  // where the page must be; empty: standard output
    std::string page;
  };
  const Case cases[] = {
      {{"-o", "out.htm", "a.bmp"}, "out.htm", textPage("BLACK", "1", "\x81\x9C")},
      {{"--table", "--output", "sub/out.htm", "a.bmp"}, "sub/out.htm", tablePage("BLACK", "2", "2")},
      {{"--output=out.htm", "--", "-b.BMP"}, "out.htm", textPage("BLACK", "1", "\x81\x9C")},
      {{"a.bmp", "-o", "-", "--table"}, "", tablePage("BLACK", "2", "2")},
      {{"-o", "-", "--", "-b.BMP"}, "", textPage("BLACK", "1", "\x81\x9C")},
      {{"--table", "-"}, "", tablePage("BLACK", "2", "2")},
      {{"-o", "out.htm", "-"}, "out.htm", textPage("BLACK", "1", "\x81\x9C")},
  };
  // "-" reads the picture from standard input, where a.bmp comes through a pipe.
  const char* const pages[] = {"out.htm", "sub/out.htm", "a.bmp.htm", "-b.BMP.htm", "-.htm"};
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.arguments);
    for (const char* other : pages) {
      std::filesystem::remove(dir.path() / other);
    }
    const ConverterRun result = runConverter(dir.path(), c.arguments, ErrorOutput::pipe, dir.path() / "a.bmp");
    EXPECT_EQ(result.exitStatus, 0) << shown;
    EXPECT_EQ(result.err, "") << shown;
    EXPECT_EQ(c.file.empty() ? result.out : page(c.file), c.page) << shown;
    for (const char* other : pages) {
      EXPECT_EQ(written(other), other == c.file) << shown << ": " << other;
    }
  }
}

// Reading fails: the message names the picture. Writing fails: it names the page.
TEST_F(ConverterTest, WriteFailureNamesThePage) {
  std::filesystem::create_directory(dir.path() / "a.bmp.htm");
  const ConverterRun beside = run({"a.bmp", "missing.bmp", "--", "-b.BMP"});
  EXPECT_EQ(beside.exitStatus, 1);
  EXPECT_EQ(beside.err,
            "pixtile-convert: a.bmp.htm: ﾌｧｲﾙへのｱｸｾｽが拒否されました. ページ a.bmp.htm を置き換えられません "
            "(フォルダーです)。\n"
            "pixtile-convert: missing.bmp: ﾌｧｲﾙ missing.bmp は開けません. ファイルがありません。\n");
  EXPECT_EQ(page("-b.BMP.htm"), textPage("BLACK", "1", "\x81\x9C"));

  const ConverterRun elsewhere = run({"-o", "missing/out.htm", "a.bmp"});
  EXPECT_EQ(elsewhere.exitStatus, 1);
  EXPECT_EQ(elsewhere.err,
            "pixtile-convert: missing/out.htm: 不正なﾌｧｲﾙ名です. フォルダー missing "
            "に新しいページを書けません (そのようなファイルやフォルダーはありません)。\n");

  // Standard output on a full device.
  int errPipe[2];
  ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  std::optional<int> status;
  {
    testing::ChildProcess child(
        {PIXTILE_CONVERT, "-o", "-", "a.bmp"},
        {.folder = dir.path(), .variables = kJapanese, .outputFd = full, .errorFd = errPipe[1]});
    status = child.wait(std::chrono::seconds(60));
  }
  close(full);
  close(errPipe[1]);
  char said[512];
  const ssize_t got = read(errPipe[0], said, sizeof said);
  close(errPipe[0]);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(
      std::string(said, static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
      "pixtile-convert: 標準出力: ﾃﾞｨｽｸがいっぱいです. 標準出力 に書き込めません (デバイスに空きがありません)。\n");
}

// With -v each page written is named as cp -v names a copy, on standard output and
// in both languages; a page on standard output is named on standard error, beside it.
// A file that fails is named only by its failure.
TEST_F(ConverterTest, VerboseNamesEachPageWritten) {
  const std::optional<std::filesystem::path> picture = dir.path() / "a.bmp";
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> standardInput;
    std::string out;
    std::string err;
    std::string englishErr;
  };
  const Case cases[] = {
      {{"-v", "a.bmp", "missing.bmp", "--", "-b.BMP"},
       std::nullopt,
       "'a.bmp' -> 'a.bmp.htm'\n'-b.BMP' -> '-b.BMP.htm'\n",
       "pixtile-convert: missing.bmp: ﾌｧｲﾙ missing.bmp は開けません. ファイルがありません。\n",
       "pixtile-convert: missing.bmp: no such file\n"},
      {{"--verbose", "-o", "out.htm", "a.bmp"}, std::nullopt, "'a.bmp' -> 'out.htm'\n", "", ""},
      {{"-v", "-o", "-", "a.bmp"}, std::nullopt, "", "'a.bmp' -> 標準出力\n", "'a.bmp' -> standard output\n"},
      {{"-v", "-"}, picture, "", "標準入力 -> 標準出力\n", "standard input -> standard output\n"},
  };
  for (const auto& c : cases) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(c.arguments[1] + (english ? " in English" : " in Japanese"));
      const ConverterRun result = runConverter(dir.path(), c.arguments, ErrorOutput::pipe, c.standardInput,
                                               english ? localeOf("C.UTF-8") : kJapanese);
      EXPECT_EQ(result.exitStatus, c.err.starts_with("pixtile-convert") ? 1 : 0);
      EXPECT_EQ(result.err, english ? c.englishErr : c.err);
      if (c.out.empty()) {
        EXPECT_EQ(result.out, textPage("BLACK", "1", "\x81\x9C"));
      } else {
        EXPECT_EQ(result.out, c.out);
      }
    }
  }
  EXPECT_EQ(page("out.htm"), textPage("BLACK", "1", "\x81\x9C"));
}

// An option text the page cannot hold is a usage error (its words: command_line_test),
// found once before any picture is read: not even a missing file is reported, and no
// page is touched.
TEST_F(ConverterTest, OptionTextThePageCannotHoldIsAUsageError) {
  testing::writeFile(dir.path() / "a.bmp.htm", "an earlier page");
  const ConverterRun result = run({"--char", "😀", "missing.bmp", "a.bmp", "--", "-b.BMP"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "pixtile-convert: CHAR の「😀」は Shift_JIS で書けない文字です\n"
            "使い方は \"pixtile-convert --help\" で表示します。\n");
  EXPECT_EQ(page("a.bmp.htm"), "an earlier page");
  EXPECT_FALSE(written("-b.BMP.htm"));
  // Only the texts the page uses are written: a table page has no CHAR.
  EXPECT_EQ(run({"--table", "--char", "😀", "a.bmp"}).exitStatus, 0);
}

// One line that says what was wrong (every case: command_line_test), one that points to
// --help; exit status 2, and nothing written.
TEST_F(ConverterTest, UsageErrorSaysWhatWasWrongAndPointsToHelp) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--frobnicate", "a.bmp"}, "知らないオプションです: --frobnicate"},
      {{"-o", "out.htm"}, "FILE がありません"},
  };
  for (const auto& [arguments, firstLine] : cases) {
    const ConverterRun result = run(arguments);
    const std::string shown = ::testing::PrintToString(arguments);
    EXPECT_EQ(result.exitStatus, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err, "pixtile-convert: " + firstLine + "\n使い方は \"pixtile-convert --help\" で表示します。\n")
        << shown;
    EXPECT_FALSE(written("a.bmp.htm")) << shown;
    EXPECT_FALSE(written("out.htm")) << shown;
  }
}

// The user's locale chooses the language, whether or not it is generated here: the
// Japanese words byte for byte where it names Japanese (gettext's LANGUAGE first,
// unless the locale is C), English elsewhere, and ASCII alone under the C locale.
TEST_F(ConverterTest, SpeaksTheLanguageOfTheUsersLocale) {
  const std::string headers =
      testing::bmpFile({.width = 16385, .height = 16385, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  testing::writeFile(dir.path() / "big.bmp", headers);
  std::filesystem::resize_file(dir.path() / "big.bmp", headers.size() + std::uint64_t{2052} * 16385);
  const std::string japanese = "pixtile-convert: bad.bmp: " + kLetterRefused +
                               "\n"
                               "pixtile-convert: big.bmp: 画像が大きすぎます (16385 × 16385). "
                               "画素に 1073872900 バイト要り、ウィンドウが持てる 1073741824 バイトを超えます。\n";
  const std::string english =
      "pixtile-convert: bad.bmp: not a picture that can be read: it is none of BMP, PNG, JPEG, GIF and WebP (its "
      "first bytes match none of them); save it as one of these (e.g. convert in.tif out.png)\n"
      "pixtile-convert: big.bmp: its pixels need 1073872900 bytes, more than the window's limit of 1073741824\n";
  const std::string japaneseUsage =
      "pixtile-convert: 知らないオプションです: --frobnicate\n使い方は \"pixtile-convert --help\" で表示します。\n";
  const std::string englishUsage =
      "pixtile-convert: unrecognized option '--frobnicate'\nTry 'pixtile-convert --help' for more information.\n";
  Locale japaneseFirst = localeOf("en_US.UTF-8");
  japaneseFirst["LANGUAGE"] = "fr:ja:en";
  Locale englishFirst = localeOf("ja_JP.UTF-8");
  englishFirst["LANGUAGE"] = "en_GB:ja";
  Locale messagesJapanese = localeOf("C.UTF-8");
  messagesJapanese["LC_MESSAGES"] = "ja_JP.UTF-8";
  Locale listUnderC = localeOf("C");
  listUnderC["LANGUAGE"] = "ja";
  const struct {
    const char* what;
    Locale locale;
    bool inJapanese;
  } cases[] = {
      {"LANG=ja_JP.UTF-8", localeOf("ja_JP.UTF-8"), true},
      {"LANG=ja (no such locale here)", localeOf("ja"), true},
      {"LANG=ja_JP.eucJP", localeOf("ja_JP.eucJP"), true},
      {"LC_MESSAGES=ja_JP.UTF-8 over LANG=C.UTF-8", messagesJapanese, true},
      {"LANGUAGE=fr:ja:en", japaneseFirst, true},
      {"LANG=C.UTF-8", localeOf("C.UTF-8"), false},
      {"LANG=en_US.UTF-8", localeOf("en_US.UTF-8"), false},
      {"LANG=de_DE.UTF-8", localeOf("de_DE.UTF-8"), false},
      {"LC_ALL=C over LANG=ja_JP.UTF-8", localeOf("ja_JP.UTF-8", "C"), false},
      {"LANGUAGE=en_GB:ja", englishFirst, false},
      {"LANGUAGE=ja under LANG=C", listUnderC, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ConverterRun refused =
        runConverter(dir.path(), {"bad.bmp", "big.bmp"}, ErrorOutput::pipe, std::nullopt, c.locale);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, c.inJapanese ? japanese : english);
    const ConverterRun usage = runConverter(dir.path(), {"--frobnicate"}, ErrorOutput::pipe, std::nullopt, c.locale);
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_EQ(usage.err, c.inJapanese ? japaneseUsage : englishUsage);
  }

  // Under the C locale every byte is ASCII: "x" for "×", the default CHAR by its name.
  const Locale c = localeOf("C");
  testing::writeFile(
      dir.path() / "short.bmp",
      testing::bmpFile({.width = 300, .height = 2, .depth = 8, .compression = 1, .palette = {0, 0xFFFFFF}},
                       std::string(2, '\0')));
  const ConverterRun ascii = runConverter(dir.path(), {"short.bmp"}, ErrorOutput::pipe, std::nullopt, c);
  const ConverterRun help = runConverter(dir.path(), {"--help"}, ErrorOutput::pipe, std::nullopt, c);
  EXPECT_NE(ascii.err.find(" 300 x 2 picture"), std::string::npos) << ascii.err;
  EXPECT_NE(help.out.find("(default: U+25CF BLACK CIRCLE)"), std::string::npos);
  for (const std::string& said : {ascii.err, help.out}) {
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char b) { return (b & 0x80) == 0; })) << said;
  }
  const ConverterRun utf8 =
      runConverter(dir.path(), {"short.bmp"}, ErrorOutput::pipe, std::nullopt, localeOf("C.UTF-8"));
  EXPECT_NE(utf8.err.find(" 300 × 2 picture"), std::string::npos) << utf8.err;
}

TEST_F(ConverterTest, HelpAndVersion) {
  const ConverterRun help = run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("使い方: pixtile-convert [--table | --text]", 0), 0u);
  EXPECT_NE(help.out.find("--char TEXT         CHAR、テキストのみ (既定: ●)"), std::string::npos);
  EXPECT_NE(help.out.find("-o, --output FILE   ページを FILE に書く"), std::string::npos);
  const ConverterRun shortHelp = run({"a.bmp", "-h"});
  EXPECT_EQ(shortHelp.exitStatus, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  EXPECT_FALSE(written("a.bmp.htm"));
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
            "pixtile-convert: bad.bmp: " +
                kLetterRefused +
                "\r\n"
                "\r\033[K2/5 a.bmp\r\033[K3/5 -b.BMP\r\033[K4/5 -b.BMP\r\033[K");

  const ConverterRun few = runConverter(dir.path(), {"a.bmp", "bad.bmp", "a.bmp"}, ErrorOutput::terminal);
  EXPECT_EQ(few.err, "pixtile-convert: bad.bmp: " + kLetterRefused + "\r\n");
}

// A refused picture: the window's message, then on the same line why, and how to make a
// file the converter takes where there is a way.
TEST_F(ConverterTest, SaysWhyAPictureIsRefused) {
  const testing::BmpFormat format{.width = 2, .height = 1, .depth = 8, .palette = {kRed, kBlue}};
  const std::string valid = testing::bmpFile(format, testing::bmpRows(format, testing::pixelList(2, {0, 1})));
  const auto patched = [&](std::size_t offset, std::uint32_t value, std::size_t size) {
    std::string file = valid;
    for (std::size_t i = 0; i < size; ++i) {
      file[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
    return file;
  };
  const std::string resave = "40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。";
  const std::pair<std::string, std::string> cases[][2] = {
      {{"os2v2.bmp", patched(14, 64, 4)},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.",
        " ビットマップヘッダーが 64 バイト (OS/2 2.x の BITMAPINFOHEADER2) です。"
        "読めるのは 12、40、52、56、108、124 バイトのヘッダーだけなので、" +
            resave}},
      {{"cut.bmp", valid.substr(0, 60)},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ.",
        " ファイルがパレットの途中で切れています (62 バイトのはずが 60 バイトしかありません)。"}},
      {{"png.bmp", patched(30, 5, 4)},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.",
        " 圧縮方式 5 (BI_PNG) の BMP は中に PNG のファイルを持つもので、読めません。"
        "絵を PNG か無圧縮の BMP で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"}},
      {{"cmyk.bmp", patched(30, 11, 4)},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.",
        " 圧縮方式 11 (BI_CMYK) は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS、BI_ALPHABITFIELDS)。"
        "無圧縮で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"}},
      {{"depth2.bmp", patched(28, 2, 2)},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.",
        " 色の深さ 2 ビットは読めません (読めるのは 1、4、8、16、24、32 ビット)。"
        "保存し直してください (例: convert in.bmp BMP3:out.bmp)。"}},
  };
  std::vector<std::string> names;
  std::string said;
  for (const auto& [file, line] : cases) {
    testing::writeFile(dir.path() / file.first, file.second);
    names.push_back(file.first);
    said += "pixtile-convert: " + file.first + ": " + line.first + line.second + "\n";
  }
  const ConverterRun result = run(names);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, said);
  for (const std::string& name : names) {
    EXPECT_FALSE(written(name + ".htm")) << name;
  }
}

// The page the core writes for a picture file, elsewhere.
std::string corePage(const std::filesystem::path& picture, conversion::PageKind kind,
                     const conversion::PageOptions& options = {},
                     conversion::PageForm form = conversion::PageForm::standard) {
  const testing::TempDir elsewhere;
  const std::string page = elsewhere.file("page.htm");
  FileSource file = FileSource::open(picture.string());
  PageSink sink({.file = page});
  conversion::writePage(kind, conversion::Samples::fromFile(file), options, sink, form);
  return readFile(page);
}

// --compact writes the core's compact page, byte for byte, of either kind and with the
// options given, spans at CELLSPACING 0 among them; a page far smaller than the one
// written without it, which stays as it was.
TEST_F(ConverterTest, CompactWritesTheCoresCompactPage) {
  testing::writeBmpFile(dir.path() / "runs.bmp", {.width = 12, .height = 6},
                        [](std::int32_t x, std::int32_t y) { return testing::bgrWord(x < 8 && y < 4 ? kRed : kBlue); });
  using conversion::PageKind;
  const auto options = [](std::string spacing, std::string character) {
    conversion::PageOptions chosen;
    chosen.cellSpacing = std::move(spacing);
    chosen.character = std::move(character);
    return chosen;
  };
  const struct {
    std::vector<std::string> arguments;
    PageKind kind;
    conversion::PageOptions options;
  } cases[] = {
      {{"--compact", "--table", "runs.bmp"}, PageKind::table, {}},
      {{"--table", "--compact", "--cellspacing=0", "runs.bmp"}, PageKind::table, options("0", "●")},
      {{"--compact", "runs.bmp"}, PageKind::text, {}},
      {{"--compact", "--char", "■", "runs.bmp"}, PageKind::text, options("2", "■")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ConverterRun result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out + result.err, "");
    const std::string compact = page("runs.bmp.htm");
    EXPECT_EQ(compact, corePage(dir.path() / "runs.bmp", c.kind, c.options, conversion::PageForm::compact));
    std::vector<std::string> standard = c.arguments;
    standard.erase(std::find(standard.begin(), standard.end(), "--compact"));
    EXPECT_EQ(run(standard).exitStatus, 0);
    EXPECT_EQ(page("runs.bmp.htm"), corePage(dir.path() / "runs.bmp", c.kind, c.options));
    EXPECT_LT(compact.size(), page("runs.bmp.htm").size());
  }
}

// The colours of a table page's cells, in order, as the standard page writes them.
std::vector<std::string> cellColours(const std::string& page) {
  std::vector<std::string> colours;
  const std::string marker = "BGCOLOR=\"#";
  for (std::size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at + 1)) {
    colours.push_back(page.substr(at + marker.size(), 6));
  }
  return colours;
}

// A PNG's pixel that is not opaque is written over the colour BGCOLOR names: a CSS
// name in any case, #RRGGBB, or black for a text that names no colour; an opaque one
// as it is, whatever the background. (c * a + b * (255 - a) + 127) / 255, worked out
// by hand.
TEST_F(ConverterTest, APixelWithAlphaIsWrittenOverTheColourBgcolorNames) {
  // Red at alpha 128, blue at 0, green at 255.
  testing::writeFile(dir.path() / "alpha.pam",
                     std::string("P7\nWIDTH 3\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                                 "\xFF\0\0\x80\0\0\xFF\0\0\xFF\0\xFF",
                                 77));
  const ConverterRun made =
      runCommand(dir.path(), {"sh", "-c", "pamtopng alpha.pam > alpha.png"}, -1, {}, ErrorOutput::pipe);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const struct {
    std::string bgColor;
    std::vector<std::string> cells;
  } cases[] = {
      {"white", {"FF7F7F", "FFFFFF", "00FF00"}},
      {"WhiteSmoke", {"FA7A7A", "F5F5F5", "00FF00"}},
      {"#102030", {"881018", "102030", "00FF00"}},
      {"no colour", {"800000", "000000", "00FF00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bgColor);
    ASSERT_EQ(run({"--table", "--bgcolor", c.bgColor, "alpha.png"}).exitStatus, 0);
    EXPECT_EQ(cellColours(page("alpha.png.htm")), c.cells);
  }
}

// A JPEG's EXIF orientation stands the picture up before it is sampled: a 150 x 100
// photo turned a quarter gives a page 52 cells wide and 80 high, where the same photo
// without it gives one 80 wide and 52 high.
TEST_F(ConverterTest, ExifOrientationGivesThePageThePicturesShape) {
  const ConverterRun made = runCommand(
      dir.path(),
      {"sh", "-c",
       "/usr/bin/convert rose: -resize 150x100! photo.ppm && /usr/bin/python3 -c \"from PIL import Image; "
       "e=Image.Exif(); e[0x0112]=6; im=Image.open('photo.ppm'); im.save('turned.jpg', 'JPEG', exif=e.tobytes()); "
       "im.save('upright.jpg', 'JPEG')\""},
      -1, {}, ErrorOutput::pipe);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const auto shape = [&](const std::string& name) {
    EXPECT_EQ(run({"--table", name}).exitStatus, 0);
    const std::string written = page(name + ".htm");
    std::size_t rows = 0;
    for (std::size_t at = written.find("<TR>"); at != std::string::npos; at = written.find("<TR>", at + 1)) {
      ++rows;
    }
    return std::pair{rows == 0 ? 0 : cellColours(written).size() / rows, rows};
  };
  EXPECT_EQ(shape("upright.jpg"), (std::pair<std::size_t, std::size_t>{80, 52}));
  EXPECT_EQ(shape("turned.jpg"), (std::pair<std::size_t, std::size_t>{52, 80}));
}

// A picture too thin for the fit rule to keep one sample across its short side, or an
// empty one, gives a page without cells: written all the same as the fit rule says, the
// run a success, and one line says why the page shows nothing.
TEST_F(ConverterTest, APageWithoutCellsIsWrittenAndSaysWhy) {
  const struct {
    const char* file;
    std::int32_t width;
    std::int32_t height;
    std::string said;
  } cases[] = {
      {"tall.bmp", 16, 300,
       "16 × 300 の画像は幅が細すぎて、80 × 80 に収めると 1 列も残らないので、ページにはセルがありません"},
      {"wide.bmp", 300, 16,
       "300 × 16 の画像は高さが低すぎて、80 × 80 に収めると 1 行も残らないので、ページにはセルがありません"},
      {"line.bmp", 200, 1,
       "200 × 1 の画像は高さが低すぎて、80 × 80 に収めると 1 行も残らないので、ページにはセルがありません"},
      {"empty.bmp", 0, 0, "0 × 0 の空の画像なので、ページにはセルがありません"},
  };
  for (const auto& [file, width, height, said] : cases) {
    SCOPED_TRACE(file);
    const std::filesystem::path picture = dir.path() / file;
    if (width == 0) {
      testing::writeFile(picture, "");
    } else {
      testing::writeBmpFile(picture, {.width = width, .height = height}, [](std::int32_t, std::int32_t) { return 0u; });
    }
    const ConverterRun written = run({"--table", file});
    EXPECT_EQ(written.exitStatus, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "pixtile-convert: " + std::string(file) + ": " + said + "\n");
    EXPECT_EQ(page(std::string(file) + ".htm"), corePage(picture, conversion::PageKind::table));

    const ConverterRun streamed = run({"--text", "-o", "-", file});
    EXPECT_EQ(streamed.exitStatus, 0);
    EXPECT_EQ(streamed.out, corePage(picture, conversion::PageKind::text));
    EXPECT_EQ(streamed.err, written.err);
  }
  // In English, and in ASCII where the terminal shows only that.
  const std::pair<Locale, std::string> english[] = {{localeOf("C.UTF-8"), " × "}, {localeOf("C"), " x "}};
  for (const auto& [locale, times] : english) {
    const ConverterRun said = runConverter(dir.path(), {"tall.bmp"}, ErrorOutput::pipe, std::nullopt, locale);
    EXPECT_EQ(said.exitStatus, 0);
    EXPECT_EQ(said.err, "pixtile-convert: tall.bmp: page has no cells: the 16" + times +
                            "300 picture is too narrow to keep one column once fitted into 80" + times + "80\n");
  }
}

// "-" reads the picture from standard input, here a pipe: the page, on standard
// output, is that of the same bytes in a file, and a picture cut short or refused on the
// pipe says what the file says, under the name "-".
TEST_F(ConverterTest, ReadsThePictureFromStandardInput) {
  const ConverterRun piped = runConverter(dir.path(), {"--table", "-"}, ErrorOutput::pipe, dir.path() / "a.bmp");
  EXPECT_EQ(piped.exitStatus, 0) << piped.err;
  EXPECT_EQ(piped.out, tablePage("BLACK", "2", "2"));

  const std::string file = readFile(dir.path() / "a.bmp");
  testing::writeFile(dir.path() / "cut.bmp", file.substr(0, file.size() - 1));
  const std::string cutShort =
      "ｽﾄﾘｰﾑからの読み込みｴﾗｰ. ファイルが画素データの途中で切れています (62 バイトのはずが 61 "
      "バイトしかありません)。\n";
  EXPECT_EQ(run({"cut.bmp"}).err, "pixtile-convert: cut.bmp: " + cutShort);
  const std::pair<std::string, std::string> cases[] = {{"cut.bmp", cutShort}, {"bad.bmp", kLetterRefused + "\n"}};
  for (const auto& [picture, said] : cases) {
    const ConverterRun result = runConverter(dir.path(), {"-"}, ErrorOutput::pipe, dir.path() / picture);
    EXPECT_EQ(result.exitStatus, 1) << picture;
    EXPECT_EQ(result.err, "pixtile-convert: -: " + said);
    EXPECT_EQ(result.out, "") << picture;
  }
}

// The window cannot hold a 16385 x 16385 picture (4 bytes a pixel, over 1 GiB); the
// converter, which keeps only the samples, refuses it all the same, with the window's
// message, and writes nothing.
TEST_F(ConverterTest, RefusesAPictureTooLargeForTheWindowAsTheWindowDoes) {
  const std::filesystem::path path = dir.path() / "big.bmp";
  const std::string headers =
      testing::bmpFile({.width = 16385, .height = 16385, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + std::uint64_t{2052} * 16385);  // sparse on disk

  TBitmap window;
  EXPECT_THROW_MSG(testing::loadFromFile(window, path.string()), Error, "画像が大きすぎます (16385 × 16385)");
  const ConverterRun result = run({"--table", "big.bmp"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "pixtile-convert: big.bmp: 画像が大きすぎます (16385 × 16385). "
            "画素に 1073872900 バイト要り、ウィンドウが持てる 1073741824 バイトを超えます。\n");
  EXPECT_FALSE(written("big.bmp.htm"));
}

// With ImageMagick, as a user would: its usual BMP (a 124-byte header), its BMP3 and
// the pipeline all give the page of the same picture.
TEST_F(ConverterTest, ImageMagicksPicturesThroughTheRemedyAndThePipeline) {
  // The red and blue picture of a.bmp as a PPM, which ImageMagick reads.
  testing::writeFile(dir.path() / "in.ppm", std::string("P6\n2 1\n255\n\xFF\0\0\0\0\xFF", 17));
  const auto shell = [&](const std::string& command) {
    testing::ChildProcess child({"sh", "-c", command, PIXTILE_CONVERT},
                                {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
    return child.wait(std::chrono::seconds(60));
  };
  ASSERT_EQ(shell("/usr/bin/convert in.ppm in.bmp"), 0);
  ASSERT_EQ(readFile(dir.path() / "in.bmp").substr(14, 1), "\x7C");  // 124
  EXPECT_EQ(run({"--table", "in.bmp"}).exitStatus, 0);
  EXPECT_EQ(page("in.bmp.htm"), tablePage("BLACK", "2", "2"));

  ASSERT_EQ(shell("/usr/bin/convert in.bmp BMP3:out.bmp"), 0);
  EXPECT_EQ(run({"--table", "out.bmp"}).exitStatus, 0);
  EXPECT_EQ(page("out.bmp.htm"), tablePage("BLACK", "2", "2"));

  ASSERT_EQ(shell("/usr/bin/convert in.ppm BMP3:- | \"$0\" --table - > piped.htm"), 0);
  EXPECT_EQ(page("piped.htm"), tablePage("BLACK", "2", "2"));
}

// SIGTERM in the middle of a long batch, again and again at other moments: every page
// is the earlier one or the new one, whole, no unfinished page file is left, and the
// converter ends as the signal ends a process. The pictures are small and their pages
// large, so that most of the run, and most signals, fall in the writing of a page.
TEST_F(ConverterTest, SignalInTheMiddleOfABatchLeavesOnlyWholePages) {
  constexpr int kPictures = 200;
  const std::vector<std::string> arguments = writeBatch(kPictures);
  const std::string newPage = page("picture.bmp.htm");
  const std::set<std::string> names = testing::namesIn(dir.path());
  for (const int stopAt : {10, 60, 110, 160}) {
    for (int i = 0; i < kPictures; ++i) {
      // Made anew rather than cut short, which the file system would write out at once.
      const auto earlierPage = dir.path() / ("p" + std::to_string(i) + ".bmp.htm");
      std::filesystem::remove(earlierPage);
      testing::writeFile(earlierPage, "an earlier page");
    }
    std::optional<int> status;
    {
      testing::ChildProcess converter(arguments,
                                      {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
      const auto marker = dir.path() / ("p" + std::to_string(stopAt) + ".bmp.htm");
      while (converter.running() && std::filesystem::file_size(marker) == std::string_view("an earlier page").size()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        converter.wait(std::chrono::milliseconds(0));
      }
      converter.terminate();
      status = converter.wait(std::chrono::seconds(0));
    }
    EXPECT_EQ(status, 128 + SIGTERM) << "stopped at " << stopAt;
    int earlier = 0;
    for (int i = 0; i < kPictures; ++i) {
      const std::string written = page("p" + std::to_string(i) + ".bmp.htm");
      if (written == "an earlier page") {
        ++earlier;
      } else {
        ASSERT_EQ(written, newPage) << "stopped at " << stopAt << ": page " << i << " is neither page, whole";
      }
    }
    EXPECT_GT(earlier, 0) << "stopped at " << stopAt << ": the batch had ended";
    std::set<std::string> expected = names;
    for (int i = 0; i < kPictures; ++i) {
      expected.insert("p" + std::to_string(i) + ".bmp.htm");
    }
    EXPECT_EQ(testing::namesIn(dir.path()), expected) << "stopped at " << stopAt;
  }
}

// What a converter run with chosen standard descriptors said and how it ended.
struct PlainRun {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Runs the converter in folder, as a Japanese user, with standard input from inputFd
// and standard output to outputFd (-1: a pipe read here), and reads what it prints as
// it goes.
PlainRun runWith(const std::filesystem::path& folder, const std::vector<std::string>& argv, int inputFd = -1,
                 int outputFd = -1) {
  int outPipe[2];
  int errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    return {};
  }
  PlainRun result;
  {
    testing::ChildProcess child(argv, {.folder = folder,
                                       .variables = kJapanese,
                                       .outputFd = outputFd >= 0 ? outputFd : outPipe[1],
                                       .errorFd = errPipe[1],
                                       .inputFd = inputFd});
    close(outPipe[1]);
    close(errPipe[1]);
    std::thread errors([&] {
      char chunk[4096];
      for (ssize_t got; (got = read(errPipe[0], chunk, sizeof chunk)) > 0;) {
        result.err.append(chunk, static_cast<std::size_t>(got));
      }
    });
    char chunk[65536];
    for (ssize_t got; (got = read(outPipe[0], chunk, sizeof chunk)) > 0;) {
      result.out.append(chunk, static_cast<std::size_t>(got));
    }
    errors.join();
    result.status = child.wait(std::chrono::seconds(60));
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return result;
}

// The page is never written over the picture it is made from, whatever leads there:
// another spelling, a symbolic or hard link, the name beside the picture, standard
// output appended to the picture, the picture given on standard input. Nothing is
// written; the picture and the links stay as they were.
TEST_F(ConverterTest, NeverWritesThePageOverItsPicture) {
  std::filesystem::create_symlink("a.bmp", dir.path() / "link.htm");
  std::filesystem::create_hard_link(dir.path() / "a.bmp", dir.path() / "hard.htm");
  std::filesystem::create_symlink("-b.BMP", dir.path() / "-b.BMP.htm");
  const std::string picture = page("a.bmp");
  const auto same = [](const std::string& name, const std::string& page, const std::string& pictureName) {
    return "pixtile-convert: " + name + ": ページ " + page + " と画像 " + pictureName + " は同じファイルです.\n";
  };
  const struct {
    std::vector<std::string> arguments;
    std::string said;
    bool stdoutToPicture = false;
    bool stdinFromPicture = false;
  } cases[] = {
      {{"-o", "./a.bmp", "a.bmp"}, same("./a.bmp", "./a.bmp", "a.bmp")},
      {{"-o", "link.htm", "a.bmp"}, same("link.htm", "link.htm", "a.bmp")},
      {{"-o", "hard.htm", "a.bmp"}, same("hard.htm", "hard.htm", "a.bmp")},
      {{"--", "-b.BMP"}, same("-b.BMP.htm", "-b.BMP.htm", "-b.BMP")},
      {{"-o", "/dev/stdout", "a.bmp"}, same("/dev/stdout", "/dev/stdout", "a.bmp"), true},
      {{"-o", "-", "a.bmp"}, same("標準出力", "標準出力", "a.bmp"), true},
      {{"-o", "a.bmp", "-"}, same("a.bmp", "a.bmp", "標準入力"), false, true},
  };
  for (const auto& c : cases) {
    const std::string shown = ::testing::PrintToString(c.arguments);
    const std::string path = (dir.path() / "a.bmp").string();
    const int in = c.stdinFromPicture ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const int out = c.stdoutToPicture ? open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    std::vector<std::string> argv = {PIXTILE_CONVERT};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const PlainRun result = runWith(dir.path(), argv, in, out);
    for (const int fd : {in, out}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    EXPECT_EQ(result.status, 1) << shown;
    EXPECT_EQ(result.err, c.said) << shown;
    EXPECT_EQ(page("a.bmp"), picture) << shown;
    EXPECT_EQ(page("-b.BMP"), page("a.bmp")) << shown;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.htm"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "-b.BMP.htm"));
  EXPECT_EQ(std::filesystem::hard_link_count(dir.path() / "a.bmp"), 2u);
}

// -o naming a stream writes the page into it, in order, as "-o -" does: /dev/stdout,
// /dev/fd/1 and /proc/self/fd/1 (links to standard output, here a pipe), /dev/null
// and a named pipe; /dev/stdout appended to a file appends. Nothing at those names is
// replaced. The converter runs in a mount
// namespace of its own whose /dev is a tmpfs made for the test, so that the
// machine's own /dev is never at stake.
TEST_F(ConverterTest, OutputNamingAStreamIsWrittenAsAStream) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a mount namespace of its own needs root";
  }
  const std::string script =
      "mount -t tmpfs pixtile-dev /dev && ln -s /proc/self/fd /dev/fd && ln -s /proc/self/fd/1 /dev/stdout && "
      "mknod -m 666 /dev/null c 1 3 && mkfifo named && "
      "\"$0\" -o /dev/stdout a.bmp && \"$0\" -o /dev/fd/1 a.bmp && \"$0\" -o /proc/self/fd/1 a.bmp && "
      "\"$0\" -o /dev/null a.bmp && { cat named & \"$0\" -o named a.bmp; wait; } && "
      "echo earlier > appended && \"$0\" -o /dev/stdout a.bmp >> appended && "
      "stat -c %F /dev/stdout /dev/null named >&2";
  const PlainRun result = runWith(dir.path(), {"unshare", "-m", "sh", "-c", script, PIXTILE_CONVERT});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string one = textPage("BLACK", "1", "\x81\x9C");
  EXPECT_EQ(result.out, one + one + one + one);
  EXPECT_EQ(result.err, "symbolic link\ncharacter special file\nfifo\n");
  EXPECT_EQ(page("appended"), "earlier\n" + one);
  EXPECT_EQ(testing::namesIn(dir.path()), (std::set<std::string>{"a.bmp", "-b.BMP", "bad.bmp", "named", "appended"}));
}

// A picture whose page passes the file-size limit (ulimit -f) is a disk that is full:
// the converter says so and goes on, and the earlier page stays.
TEST_F(ConverterTest, FileSizeLimitIsAFullDisk) {
  testing::writeBmpFile(dir.path() / "large.bmp", {.width = 80, .height = 80},
                        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 3 | y << 10); });
  testing::writeFile(dir.path() / "large.bmp.htm", "an earlier page");
  const PlainRun result = runWith(
      dir.path(), {"sh", "-c", "ulimit -f 64 && exec \"$@\"", "sh", PIXTILE_CONVERT, "--table", "large.bmp", "a.bmp"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "pixtile-convert: large.bmp.htm: ﾃﾞｨｽｸがいっぱいです. フォルダー . "
            "の新しいページに書き込めません (ファイルが大きすぎます)。\n");
  EXPECT_EQ(page("large.bmp.htm"), "an earlier page");
  EXPECT_EQ(page("a.bmp.htm"), tablePage("BLACK", "2", "2"));
  EXPECT_EQ(testing::namesIn(dir.path()),
            (std::set<std::string>{"a.bmp", "-b.BMP", "bad.bmp", "large.bmp", "large.bmp.htm", "a.bmp.htm"}));
}

// SIGKILL, which no handler sees, at random moments of a batch of 100 pictures leaves
// no temporary file behind, and every page there is whole: a page has no name until
// it is complete.
TEST_F(ConverterTest, KillAtAnyMomentOfABatchLeavesNoTemporaryFile) {
  constexpr int kPictures = 100;
  constexpr int kTries = 50;
  const std::vector<std::string> arguments = writeBatch(kPictures);
  const std::string newPage = page("picture.bmp.htm");
  const auto removePages = [&] {
    for (int i = 0; i < kPictures; ++i) {
      std::filesystem::remove(dir.path() / ("p" + std::to_string(i) + ".bmp.htm"));
    }
  };
  // How long a whole batch takes here, only to spread the kills over it.
  const auto start = std::chrono::steady_clock::now();
  {
    testing::ChildProcess whole(arguments, {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
    ASSERT_EQ(whole.wait(std::chrono::seconds(120)), 0);
  }
  const auto batch = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, batch.count());
  int leftBehind = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    removePages();
    {
      testing::ChildProcess converter(arguments,
                                      {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      converter.sendSignal(SIGKILL);
      converter.wait(std::chrono::seconds(10));
    }
    bool left = false;
    for (const std::string& name : testing::namesIn(dir.path())) {
      left = left || name.rfind(".pixtile-", 0) == 0;
      if (name.size() > 4 && name.ends_with(".htm") && name.front() == 'p' && name != "picture.bmp.htm") {
        ASSERT_EQ(page(name), newPage) << name << " is not whole (seed " << seed << ")";
      }
    }
    leftBehind += left ? 1 : 0;
  }
  EXPECT_EQ(leftBehind, 0) << "tries of " << kTries << " that left a temporary file (seed " << seed << ")";
}

}  // namespace
}  // namespace pixtile::cli
