// Every refusal of the BMP reader in both languages: its message, from its Refusal, and
// its explanation, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "bmp/bmp_error.h"
#include "core/language.h"

namespace pixtile {
namespace {

// Each test sets the language it reads; the next starts from the process's default.
class BmpErrorTest : public ::testing::Test {
protected:
  // Puts back both settings after every test, pass or fail. setLanguage and setAsciiOnly change
  // state that BmpError reads from outside any object, so a test that switches to English or to
  // ASCII would otherwise leave later tests reading the wrong words.
  void TearDown() override {
    // Japanese is what the rest of the tests take as the starting language: the reader tests
    // compare against Japanese messages such as kCutShort and kInvalid.
    setLanguage(Language::japanese);
    // With ASCII-only off, English keeps signs such as "×", which the table's "1000 × 1000" and
    // "16385 × 16385" rows expect.
    setAsciiOnly(false);
  }
};

// The two texts one language gives for a refusal. The message is shared by refusals of one kind:
// every cut-short reason says "unexpected end of file", and every too-large one names the
// picture's size.
struct Words {
  // What what() returns: the short title.
  std::string message;
  // What explanation() returns: the sentence that carries the facts.
  std::string explanation;
};

// One table row per way a refusal can be worded. A reason appears more than once where its facts
// choose a different sentence. pixelDataPastEnd with compression 1 says "at least".
// headerSizeUnknown at 64 bytes names the OS/2 header and gives advice, while at 20 it gives none.
// compressionUnknown names BI_CMYK for 11 but nothing for 99.
TEST_F(BmpErrorTest, EveryRefusalOfAPictureInBothLanguages) {
  // Anonymous and const, because the table is only read by the loop below.
  const struct {
    // Several reasons carry no number of their own in their words; heightZero and notBitmap are
    // built with empty facts.
    BmpReason reason;
    // Designated initializers set only the fields a case's words use; the rest keep their
    // defaults. The facts are printed as given, not recomputed: rleStreamTooShort's 7813 matches
    // 1000 × 1000 pixels at 128 a byte (7812.5, rounded up), but the test supplies it.
    // pictureTooLarge with height -16385 is shown as 16385 × 16385, so the words use the height's
    // size, not its sign.
    BmpFacts facts;
    // Japanese messages use half-width katakana for the cut-short and invalid titles, and are
    // compared byte for byte.
    Words japanese;
    // English explanations have no closing full stop, while the Japanese ones end in "。".
    Words english;
  } cases[] = {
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
      {BmpReason::notBitmap,
       {},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "先頭の 2 バイトが \"BM\" ではないので、BMP ファイルではありません。ほかの形式の絵は BMP に変換してください "
        "(例: convert in.png BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert in.png "
        "BMP3:out.bmp)"}},
      {BmpReason::headerSizeUnknown,
       {.headerBytes = 64},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "ビットマップヘッダーが 64 バイト (OS/2 2.x の BITMAPINFOHEADER2) です。読めるのは 12、40、52、56、108、124 "
        "バイトのヘッダーだけなので、40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "the bitmap header is 64 bytes long (OS/2 2.x BITMAPINFOHEADER2); only 12-, 40-, 52-, 56-, 108- and 124-byte "
        "headers can be read, so save it again with a 40-byte header (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::headerSizeUnknown,
       {.headerBytes = 20},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "ビットマップヘッダーの長さが 20 バイトです。読めるのは 12、40、52、56、108、124 バイトのヘッダーだけです。"},
       {"not a valid bitmap image",
        "the bitmap header is 20 bytes long; only 12-, 40-, 52-, 56-, 108- and 124-byte headers can be read"}},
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
      {BmpReason::compressionEmbedsPicture,
       {.compression = 5},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 5 (BI_PNG) の BMP は中に PNG のファイルを持つもので、読めません。絵を PNG か無圧縮の BMP "
        "で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 5 (BI_PNG) holds a PNG file inside the BMP file, which cannot be read; save the picture as a PNG "
        "file or an uncompressed BMP (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::compressionEmbedsPicture,
       {.compression = 4},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 4 (BI_JPEG) の BMP は中に JPEG のファイルを持つもので、読めません。絵を JPEG か無圧縮の BMP "
        "で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 4 (BI_JPEG) holds a JPEG file inside the BMP file, which cannot be read; save the picture as a "
        "JPEG file or an uncompressed BMP (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::compressionUnknown,
       {.compression = 11},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 11 (BI_CMYK) は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS、BI_ALPHABITFIELDS)。"
        "無圧縮で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 11 (BI_CMYK) cannot be read (only uncompressed, RLE8, RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS "
        "can); save it again uncompressed (e.g. convert in.bmp BMP3:out.bmp)"}},
      {BmpReason::compressionUnknown,
       {.compression = 99},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "圧縮方式 99 は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS、BI_ALPHABITFIELDS)。"
        "無圧縮で保存し直してください (例: convert in.bmp BMP3:out.bmp)。"},
       {"not a valid bitmap image",
        "compression 99 cannot be read (only uncompressed, RLE8, RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS can); save "
        "it again uncompressed (e.g. convert in.bmp BMP3:out.bmp)"}},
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
      {BmpReason::depthUnfitForCompression,
       {.depth = 8, .compression = 6},
       {"ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です",
        "BI_ALPHABITFIELDS の絵が 8 ビットです (BI_ALPHABITFIELDS は 16 か 32 ビット のはずです)。"},
       {"not a valid bitmap image",
        "BI_ALPHABITFIELDS compression at 8 bits (BI_ALPHABITFIELDS is for 16 or 32 bits only)"}},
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
      {BmpReason::fileTooLong,
       {.width = 4, .height = 3, .limitBytes = 1073742902},
       {"画像が大きすぎます (4 × 3)", "画素データが、ファイルから読む上限の 1073742902 バイトを超えて続きます。"},
       {"picture too large (4 × 3)",
        "the pixel data goes on past the first 1073742902 bytes, the most read of a file"}},
  };
  // Each check builds a fresh BmpError after the language is set, so the test holds whether the
  // words are chosen when the error is made or when they are asked for.
  for (const auto& c : cases) {
    // The English explanation tells each row apart in a failure's log, where the reason alone
    // would not: pixelDataPastEnd, headerSizeUnknown and others appear twice.
    SCOPED_TRACE(c.english.explanation);
    // Japanese is checked first, then English; TearDown puts the language back whichever runs
    // last.
    setLanguage(Language::japanese);
    // For the too-large reasons what() includes the size, so the message varies with the facts,
    // not only with the reason.
    EXPECT_EQ(BmpError(c.reason, c.facts).what(), c.japanese.message);
    EXPECT_EQ(BmpError(c.reason, c.facts).explanation(), c.japanese.explanation);
    // Switched before the next error is built, in the same loop pass, so both languages are seen
    // for every row.
    setLanguage(Language::english);
    EXPECT_EQ(BmpError(c.reason, c.facts).what(), c.english.message);
    EXPECT_EQ(BmpError(c.reason, c.facts).explanation(), c.english.explanation);
  }
}

// A terminal that shows only ASCII gets ASCII English.
TEST_F(BmpErrorTest, AsciiOnlyEnglishHasNoOtherSigns) {
  // ASCII-only is set before the language. The expected text shows that English then writes "9 x
  // 2" with a plain x, where the table's English has "×".
  setAsciiOnly(true);
  // Only English is checked here; the Japanese words are not plain ASCII in any row of the table.
  setLanguage(Language::english);
  // rleStreamTooShort, because its explanation holds the size sign. endsAt 1 and expected 2 are
  // printed as given, as "at least 2 bytes but has only 1".
  EXPECT_EQ(BmpError(BmpReason::rleStreamTooShort, {.width = 9, .height = 2, .endsAt = 1, .expected = 2}).explanation(),
            "the RLE data is too short for a 9 x 2 picture (even at 128 pixels a byte it needs at least 2 bytes but "
            "has only 1)");
}

}  // namespace
}  // namespace pixtile
