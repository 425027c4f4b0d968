// The catalogue in both languages: every Japanese text byte for byte, and its English
// beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/bmp_error.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// Each test sets the language it reads; the next starts from the process's default.
class CatalogueTest : public ::testing::Test {
protected:
  void TearDown() override {
    setLanguage(Language::japanese);
    setAsciiOnly(false);
  }
};

struct Words {
  std::string message;
  std::string explanation;
};

TEST_F(CatalogueTest, EveryRefusalOfAPictureInBothLanguages) {
  const struct {
    BmpReason reason;
    BmpFacts facts;
    Words japanese;
    Words english;
  } cases[] = {
      {BmpReason::cannotOpen,
       {.path = "gone.bmp", .osError = ENOENT},
       {"ﾌｧｲﾙ gone.bmp は開けません", "ファイルがありません。"},
       {"cannot open file gone.bmp", "no such file"}},
      {BmpReason::cannotOpen,
       {.path = "secret.bmp", .osError = EACCES},
       {"ﾌｧｲﾙ secret.bmp は開けません", "ファイルを読む権限がありません。"},
       {"cannot open file secret.bmp", "permission denied"}},
      {BmpReason::cannotOpen,
       {.path = "a/b.bmp", .osError = ENOTDIR},
       {"ﾌｧｲﾙ a/b.bmp は開けません", "パスの途中にフォルダーでないものがあります。"},
       {"cannot open file a/b.bmp", "a component of the path is not a folder"}},
      {BmpReason::cannotOpen,
       {.path = "-", .osError = EBADF},
       {"ﾌｧｲﾙ - は開けません", "標準入力が閉じています。"},
       {"cannot open file -", "standard input is closed"}},
      {BmpReason::cannotOpen,
       {.path = "x.bmp", .osError = ELOOP},
       {"ﾌｧｲﾙ x.bmp は開けません", "システムのエラー 40 で開けませんでした。"},
       {"cannot open file x.bmp", "cannot open it (system error 40)"}},
      {BmpReason::notRegularFile,
       {.path = "docs", .osError = EISDIR},
       {"ﾌｧｲﾙ docs は開けません", "フォルダーです。"},
       {"cannot open file docs", "is a folder"}},
      {BmpReason::notRegularFile,
       {.path = "fifo.bmp"},
       {"ﾌｧｲﾙ fifo.bmp は開けません",
        "通常のファイルではありません。標準入力から読むには FILE に - と書いてください。"},
       {"cannot open file fifo.bmp", "not a regular file; to read standard input, give - as FILE"}},
      {BmpReason::fileHeaderCut,
       {.endsAt = 10, .expected = 14},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルがファイルヘッダーの途中で切れています (14 バイトのはずが 10 バイトしかありません)。"},
       {"unexpected end of file", "the file ends inside the file header (it needs 14 bytes but has only 10)"}},
      {BmpReason::bitmapHeaderCut,
       {.endsAt = 30, .expected = 54},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルがビットマップヘッダーの途中で切れています (54 バイトのはずが 30 バイトしかありません)。"},
       {"unexpected end of file", "the file ends inside the bitmap header (it needs 54 bytes but has only 30)"}},
      {BmpReason::masksCut,
       {.endsAt = 60, .expected = 66},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルがカラーマスクの途中で切れています (66 バイトのはずが 60 バイトしかありません)。"},
       {"unexpected end of file", "the file ends inside the colour masks (it needs 66 bytes but has only 60)"}},
      {BmpReason::paletteCut,
       {.endsAt = 60, .expected = 62},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルがパレットの途中で切れています (62 バイトのはずが 60 バイトしかありません)。"},
       {"unexpected end of file", "the file ends inside the palette (it needs 62 bytes but has only 60)"}},
      {BmpReason::pixelDataPastEnd,
       {.pixelOffset = 62, .endsAt = 62, .expected = 70},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルが画素データの前で切れています (画素データは 62 バイト目から、70 バイトまでのはずが 62 "
        "バイトしかありません)。"},
       {"unexpected end of file",
        "the file ends before its pixel data (which starts at byte 62 and needs 70 bytes, but the file has only 62)"}},
      {BmpReason::pixelDataPastEnd,
       {.compression = 1, .pixelOffset = 1078, .endsAt = 1078, .expected = 1080},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルが画素データの前で切れています (画素データは 1078 バイト目から、少なくとも 1080 バイトまでのはずが "
        "1078 バイトしかありません)。"},
       {"unexpected end of file",
        "the file ends before its pixel data (which starts at byte 1078 and needs at least 1080 bytes, but the file "
        "has only 1078)"}},
      {BmpReason::rowsCut,
       {.endsAt = 61, .expected = 62},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルが画素データの途中で切れています (62 バイトのはずが 61 バイトしかありません)。"},
       {"unexpected end of file", "the file ends inside the pixel data (it needs 62 bytes but has only 61)"}},
      {BmpReason::rleStreamTooShort,
       {.width = 1000, .height = 1000, .endsAt = 1100, .expected = 7813},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "RLE 圧縮データが 1000 × 1000 ピクセルの絵には短すぎます (1 バイトで 128 ピクセルまでとして、少なくとも 7813 "
        "バイトのはずが 1100 バイトしかありません)。"},
       {"unexpected end of file",
        "the RLE data is too short for a 1000 × 1000 picture (even at 128 pixels a byte it needs at least 7813 bytes "
        "but has only 1100)"}},
      {BmpReason::rleStreamCut,
       {.endsAt = 1100, .expected = 1102},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "ファイルがRLE 圧縮データの途中で切れています (少なくとも 1102 バイトのはずが 1100 バイトしかありません)。"},
       {"unexpected end of file",
        "the file ends inside the RLE data (it needs at least 1102 bytes but has only 1100)"}},
      {BmpReason::fileShrank,
       {.endsAt = 100, .expected = 200},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "読んでいる間にファイルが短くなりました (開いたときは 200 バイト、今は 100 バイトで終わっています)。"},
       {"unexpected end of file",
        "the file shrank while it was read (it had 200 bytes when opened, now it ends at 100)"}},
      {BmpReason::readFailed,
       {.osError = EIO},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "ファイルを読めませんでした (I/O ｴﾗｰ (5))。"},
       {"unexpected end of file", "cannot read the file: I/O error (5)"}},
      {BmpReason::notBitmap,
       {},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "先頭の 2 バイトが \"BM\" ではないので、BMP ファイルではありません。ほかの形式の絵は BMP に変換してください "
        "(例: convert in.png BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert in.png "
        "BMP3:out.bmp)"}},
      {BmpReason::headerSizeUnknown,
       {.headerBytes = 124},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "ビットマップヘッダーが 124 バイト (BITMAPV5HEADER) です。読めるのは 12 バイトと 40 "
        "バイトのヘッダーだけなので、40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "the bitmap header is 124 bytes long (BITMAPV5HEADER); only 12- and 40-byte headers can be read, so save it "
        "again with a 40-byte header (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::headerSizeUnknown,
       {.headerBytes = 64},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "ビットマップヘッダーが 64 バイト (OS/2 2.x の BITMAPINFOHEADER2) です。読めるのは 12 バイトと 40 "
        "バイトのヘッダーだけなので、40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "the bitmap header is 64 bytes long (OS/2 2.x BITMAPINFOHEADER2); only 12- and 40-byte headers can be read, so "
        "save it again with a 40-byte header (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::headerSizeUnknown,
       {.headerBytes = 20},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "ビットマップヘッダーの長さが 20 バイトです。読めるのは 12 バイトと 40 バイトのヘッダーだけです。"},
       {"not a valid bitmap image", "the bitmap header is 20 bytes long; only 12- and 40-byte headers can be read"}},
      {BmpReason::planesNotOne,
       {.planes = 3},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "プレーン数が 3 です (1 のはずです)。"},
       {"not a valid bitmap image", "the picture has 3 planes (it must have 1)"}},
      {BmpReason::widthNotPositive,
       {.width = -4},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "幅が -4 ピクセルです (1 以上のはずです)。"},
       {"not a valid bitmap image", "the width is -4 pixels (it must be at least 1)"}},
      {BmpReason::heightZero,
       {},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "高さが 0 ピクセルです。"},
       {"not a valid bitmap image", "the height is 0 pixels"}},
      {BmpReason::heightOutOfRange,
       {.height = -2147483648LL},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "高さが -2147483648 です (-2147483647 から 2147483647 のはずです)。"},
       {"not a valid bitmap image", "the height is -2147483648 (it must be from -2147483647 to 2147483647)"}},
      {BmpReason::compressionUnknown,
       {.compression = 5},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 5 (BI_PNG) は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS)。無圧縮で保存し直してください "
        "(例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 5 (BI_PNG) cannot be read (only uncompressed, RLE8, RLE4 and BI_BITFIELDS can); save it again "
        "uncompressed (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::compressionUnknown,
       {.compression = 99},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 99 は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS)。無圧縮で保存し直してください (例: "
        "convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 99 cannot be read (only uncompressed, RLE8, RLE4 and BI_BITFIELDS can); save it again "
        "uncompressed (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::depthUnknown,
       {.depth = 2},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "色の深さ 2 ビットは読めません (読めるのは 1、4、8、16、24、32 ビット)。保存し直してください (例: convert "
        "in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "a colour depth of 2 bits cannot be read (only 1, 4, 8, 16, 24 and 32 bits can); save it again (e.g. convert "
        "in.bmp BMP3:out.bmp)"}},
      {BmpReason::depthUnfitForCompression,
       {.depth = 4, .compression = 1},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "RLE8 の絵が 4 ビットです (RLE8 は 8 ビット のはずです)。"},
       {"not a valid bitmap image", "RLE8 compression at 4 bits (RLE8 is for 8 bits only)"}},
      {BmpReason::depthUnfitForCompression,
       {.depth = 24, .compression = 3},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "BI_BITFIELDS の絵が 24 ビットです (BI_BITFIELDS は 16 か 32 ビット のはずです)。"},
       {"not a valid bitmap image", "BI_BITFIELDS compression at 24 bits (BI_BITFIELDS is for 16 or 32 bits only)"}},
      {BmpReason::depthUnfitForCoreHeader,
       {.depth = 16},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "12 バイトの OS/2 ヘッダーの絵が 16 ビットです (1、4、8、24 ビットのはずです)。40 "
        "バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "a 12-byte OS/2 header with 16 bits per pixel (it allows 1, 4, 8 or 24); save it again with a 40-byte header "
        "(e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::rleTopDown,
       {.height = -10, .compression = 1},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "RLE 圧縮の絵なのに上から下の順 (高さ -10) で入っています。RLE 圧縮の絵は下から上の順だけです。"},
       {"not a valid bitmap image",
        "the RLE picture is stored top to bottom (height -10); RLE pictures are stored bottom to top only"}},
      {BmpReason::pixelDataInsideHeaders,
       {.pixelOffset = 20, .headersEnd = 54},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "画素データの位置 (20 バイト目) がヘッダーとパレット (54 バイト目まで) に重なっています。"},
       {"not a valid bitmap image",
        "the pixel data (at byte 20) overlaps the headers and palette (which end at byte 54)"}},
      {BmpReason::rowTooWide,
       {.width = 100000000, .height = 1, .neededBytes = 300000000, .limitBytes = 268435456},
       {"画像が大きすぎます (100000000 × 1)", "1 行の画素に 300000000 バイト要り、上限の 268435456 バイトを超えます。"},
       {"picture too large (100000000 × 1)",
        "one row of pixels needs 300000000 bytes, more than the limit of 268435456"}},
      {BmpReason::pictureTooLarge,
       {.width = 16385, .height = -16385, .neededBytes = 1073872900, .limitBytes = 1073741824},
       {"画像が大きすぎます (16385 × 16385)",
        "画素に 1073872900 バイト要り、ウィンドウが持てる 1073741824 バイトを超えます。"},
       {"picture too large (16385 × 16385)",
        "its pixels need 1073872900 bytes, more than the window's limit of 1073741824"}},
      {BmpReason::spoolFailed,
       {.osError = ENOSPC, .folder = "/tmp"},
       {"ﾃﾞｨｽｸがいっぱいです", "標準入力の絵を一時フォルダー /tmp に置けませんでした (No space left on device)。"},
       {"disk full", "cannot keep the picture from standard input in temporary folder /tmp: No space left on device"}},
      {BmpReason::temporaryFolderUnusable,
       {.osError = ENOENT, .folder = "/no such"},
       {"一時フォルダー '/no such' がありません",
        "標準入力の絵は一時ファイルにして読みます (No such file or directory)。TMPDIR "
        "に書き込めるフォルダーを指定してください。"},
       {"temporary folder '/no such' does not exist",
        "temporary folder '/no such' does not exist (No such file or directory), where a picture on standard input is "
        "kept to be read; set TMPDIR to a folder you may write in"}},
      {BmpReason::standardInputFolder,
       {.path = "-", .folder = "/home"},
       {"標準入力がフォルダー /home です",
        "FILE の - は標準入力から絵を読みます。絵のファイルを < でつないでください。"},
       {"standard input is the folder /home",
        "standard input is the folder /home; a FILE of - reads a picture from standard input: redirect a picture file "
        "to it with <"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english.explanation);
    setLanguage(Language::japanese);
    EXPECT_EQ(bmpMessage(c.reason, c.facts), c.japanese.message);
    EXPECT_EQ(bmpExplanation(c.reason, c.facts), c.japanese.explanation);
    setLanguage(Language::english);
    EXPECT_EQ(bmpMessage(c.reason, c.facts), c.english.message);
    EXPECT_EQ(bmpExplanation(c.reason, c.facts), c.english.explanation);
  }
}

TEST_F(CatalogueTest, EveryOtherMessageInBothLanguages) {
  const struct {
    std::string (*text)();
    std::string japanese;
    std::string english;
  } cases[] = {
      {[] { return ioErrorMessage(ENOENT); }, "不正なﾌｧｲﾙ名です", "invalid file name"},
      {[] { return ioErrorMessage(EMFILE); }, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます", "too many open files"},
      {[] { return ioErrorMessage(EACCES); }, "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "file access denied"},
      {[] { return ioErrorMessage(ENOSPC); }, "ﾃﾞｨｽｸがいっぱいです", "disk full"},
      {[] { return ioErrorMessage(EIO); }, "I/O ｴﾗｰ (5)", "I/O error (5)"},
      {[] { return cannotOpenMessage("写真.bmp"); }, "ﾌｧｲﾙ 写真.bmp は開けません", "cannot open file 写真.bmp"},
      {[] { return std::string(streamReadErrorMessage()); }, "ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "unexpected end of file"},
      {[] { return std::string(invalidBitmapMessage()); }, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "not a valid bitmap image"},
      {[] { return pictureTooLargeMessage(3, 4); }, "画像が大きすぎます (3 × 4)", "picture too large (3 × 4)"},
      {[] { return notInCodePageMessage("CHAR", "€"); }, "CHAR の「€」は Shift_JIS で書けない文字です",
       "CHAR: \"€\" cannot be written in Shift_JIS"},
      {[] { return notUtf8Message("BGCOLOR"); }, "BGCOLOR の文字が正しい UTF-8 ではありません",
       "BGCOLOR: not valid UTF-8"},
      {[] { return notLoadedMessage("b.bmp"); }, "ﾌｧｲﾙ b.bmp の画像を読み込めなかったので、HTMLを作成できません",
       "cannot create HTML: the picture in b.bmp did not load"},
      {[] { return std::string(outOfMemoryMessage()); }, "メモリが足りません", "out of memory"},
      {[] { return std::string(unknownErrorMessage()); }, "不明なエラーです", "unknown error"},
      {[] { return missingValueMessage("--bgcolor"); }, "--bgcolor に値がありません",
       "option '--bgcolor' requires an argument"},
      {[] { return emptyOutputMessage("-o"); }, "-o の FILE が空です", "option '-o' requires a FILE that is not empty"},
      {[] { return unknownOptionMessage("--colour"); }, "知らないオプションです: --colour",
       "unrecognized option '--colour'"},
      {[] { return std::string(missingFileMessage()); }, "FILE がありません", "missing FILE"},
      {[] { return std::string(outputWithManyFilesMessage()); }, "-o (--output) は FILE が一つのときだけ使えます",
       "-o (--output) takes only one FILE to convert"},
      {[] { return std::string(standardInputTwiceMessage()); }, "\"-\" (標準入力) は一度しか使えません",
       "'-' (standard input) can be given only once"},
      {[] { return usageHint("pixtile-convert"); }, "使い方は \"pixtile-convert --help\" で表示します。",
       "Try 'pixtile-convert --help' for more information."},
      {[] { return std::string(standardOutputName()); }, "標準出力", "standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(c.text(), c.japanese);
    setLanguage(Language::english);
    EXPECT_EQ(c.text(), c.english);
  }
}

// A page without cells, by the picture's size: too narrow, too flat, or empty.
TEST_F(CatalogueTest, PageWithoutCellsInBothLanguages) {
  const struct {
    std::int64_t width;
    std::int64_t height;
    std::string japanese;
    std::string english;
    std::string ascii;
  } cases[] = {
      {16, 300, "16 × 300 の画像は幅が細すぎて、80 × 80 に収めると 1 列も残らないので、ページにはセルがありません",
       "page has no cells: the 16 × 300 picture is too narrow to keep one column once fitted into 80 × 80",
       "page has no cells: the 16 x 300 picture is too narrow to keep one column once fitted into 80 x 80"},
      {200, 1, "200 × 1 の画像は高さが低すぎて、80 × 80 に収めると 1 行も残らないので、ページにはセルがありません",
       "page has no cells: the 200 × 1 picture is too flat to keep one row once fitted into 80 × 80",
       "page has no cells: the 200 x 1 picture is too flat to keep one row once fitted into 80 x 80"},
      {0, 0, "0 × 0 の空の画像なので、ページにはセルがありません", "page has no cells: the picture is empty (0 × 0)",
       "page has no cells: the picture is empty (0 x 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(noCellsNotice(c.width, c.height), c.japanese);
    setLanguage(Language::english);
    EXPECT_EQ(noCellsNotice(c.width, c.height), c.english);
    setAsciiOnly(true);
    EXPECT_EQ(noCellsNotice(c.width, c.height), c.ascii);
    setAsciiOnly(false);
  }
}

// A terminal that shows only ASCII gets ASCII English; Japanese stays as it is.
TEST_F(CatalogueTest, AsciiOnlyEnglishHasNoOtherSigns) {
  setAsciiOnly(true);
  setLanguage(Language::english);
  EXPECT_EQ(pictureTooLargeMessage(3, 4), "picture too large (3 x 4)");
  EXPECT_EQ(bmpExplanation(BmpReason::rleStreamTooShort, {.width = 9, .height = 2, .endsAt = 1, .expected = 2}),
            "the RLE data is too short for a 9 x 2 picture (even at 128 pixels a byte it needs at least 2 bytes but "
            "has only 1)");
  setLanguage(Language::japanese);
  EXPECT_EQ(pictureTooLargeMessage(3, 4), "画像が大きすぎます (3 × 4)");
}

// The error box says a failure in sentences: in English with a capital first letter
// and a final full stop, the path a message starts with as it stands.
TEST_F(CatalogueTest, FailureTextMakesSentencesOfTheEnglish) {
  const auto textOf = [](const auto& error) {
    try {
      throw error;
    } catch (...) {
      return failureText();
    }
  };
  setLanguage(Language::english);
  const FailureText refused = textOf(BmpError(BmpReason::notBitmap, {}));
  EXPECT_EQ(refused.message, "Not a valid bitmap image.");
  EXPECT_EQ(refused.explanation,
            "Not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert "
            "in.png BMP3:out.bmp).");
  EXPECT_EQ(textOf(IoError(EIO)).message, "I/O error (5).");
  EXPECT_EQ(textOf(Error("photo.bmp is gone", "photo.bmp")).message, "photo.bmp is gone.");
  setLanguage(Language::japanese);
  EXPECT_EQ(textOf(BmpError(BmpReason::notBitmap, {})).message, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.");
}

}  // namespace
}  // namespace pixtile
