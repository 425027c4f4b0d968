// The catalogue in both languages: every Japanese text byte for byte, and its English
// beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "bmp/bmp_error.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// Each test sets the language it reads; the next starts from the process's default.
class CatalogueTest : public ::testing::Test {
protected:
  // Resets both settings because setLanguage and setAsciiOnly change state that every catalogue
  // function reads with no object passed in, so a test left in English or ASCII-only would change
  // what the next one sees.
  void TearDown() override {
    setLanguage(Language::japanese);
    setAsciiOnly(false);
  }
};

struct Words {
  std::string message;
  std::string explanation;
};

// Captureless lambdas convert to the plain function pointer in each case, so functions that return
// a C string are wrapped in std::string to fit the one signature; each text is then built again
// after each language change, never stored.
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
    // The English text names the failing case, since both checks of one pass share it.
    SCOPED_TRACE(c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(c.text(), c.japanese);
    setLanguage(Language::english);
    EXPECT_EQ(c.text(), c.english);
  }
}

// A page without cells, by the picture's size: too narrow, too flat, or empty.
TEST_F(CatalogueTest, PageWithoutCellsInBothLanguages) {
  // Three forms per size: Japanese, English with the multiplication sign, and the ASCII-only
  // English where that sign becomes a plain x.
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
    // ASCII-only is turned on after English is chosen and turned off before the next case, whose
    // English check again expects the multiplication sign.
    setAsciiOnly(true);
    EXPECT_EQ(noCellsNotice(c.width, c.height), c.ascii);
    setAsciiOnly(false);
  }
}

// A terminal that shows only ASCII gets ASCII English; Japanese stays as it is.
TEST_F(CatalogueTest, AsciiOnlyEnglishHasNoOtherSigns) {
  // Both languages are read under ASCII-only: English loses its multiplication sign, while the
  // Japanese text keeps it unchanged.
  setAsciiOnly(true);
  setLanguage(Language::english);
  EXPECT_EQ(pictureTooLargeMessage(3, 4), "picture too large (3 x 4)");
  setLanguage(Language::japanese);
  EXPECT_EQ(pictureTooLargeMessage(3, 4), "画像が大きすぎます (3 × 4)");
}

// The error box says a failure in sentences: in English with a capital first letter
// and a final full stop, the path a message starts with as it stands.
TEST_F(CatalogueTest, FailureTextMakesSentencesOfTheEnglish) {
  // Throws the given error and calls failureText inside catch (...), so failureText works from the
  // exception in flight; a by-value throw copies the object as its static type, which the generic
  // parameter keeps as BmpError, IoError or Error.
  const auto textOf = [](const auto& error) {
    try {
      throw error;
    } catch (...) {
      return failureText();
    }
  };
  setLanguage(Language::english);
  const FailureText refused = textOf(BmpError(BmpReason::notBitmap, {}));
  // The catalogue's "not a valid bitmap image" gains a capital first letter and a final full stop.
  EXPECT_EQ(refused.message, "Not a valid bitmap image.");
  EXPECT_EQ(refused.explanation,
            "Not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert "
            "in.png BMP3:out.bmp).");
  // "I/O error (5)" already starts with a capital, so only the full stop is added.
  EXPECT_EQ(textOf(IoError(EIO)).message, "I/O error (5).");
  // The message starts with the name given as the path, so its small first letter is kept rather
  // than capitalised.
  EXPECT_EQ(textOf(Error("photo.bmp is gone", "photo.bmp")).message, "photo.bmp is gone.");
  setLanguage(Language::japanese);
  // Japanese gets no capital, but the ASCII full stop is still appended.
  EXPECT_EQ(textOf(BmpError(BmpReason::notBitmap, {})).message, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.");
}

}  // namespace
}  // namespace pixtile
