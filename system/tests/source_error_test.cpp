// Every failure to have a picture's bytes from the system, in both languages: its
// message and its explanation, byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/language.h"
#include "system/source_error.h"

namespace pixtile {
namespace {

// Each test sets the language it reads; the next starts from the process's default.
class SourceErrorTest : public ::testing::Test {
protected:
  // Japanese is put back after every test, even a failing one, because setLanguage changes state
  // that every later test in the process reads.
  void TearDown() override { setLanguage(Language::japanese); }
};

// The two texts a failure gives in one language: what() and explanation().
struct Words {
  std::string message;
  std::string explanation;
};

// Failure comes first so that callers name it (expectWords<SourceError>) while Reason and Facts
// are deduced. Each check builds a fresh Failure after setLanguage, so it holds whether the text
// is fixed at construction or made when asked.
template <typename Failure, typename Reason, typename Facts>
void expectWords(Reason reason, const Facts& facts, const Words& japanese, const Words& english) {
  // The cases share one source line in the loop, so the English explanation names the failing
  // case.
  SCOPED_TRACE(english.explanation);
  setLanguage(Language::japanese);
  EXPECT_EQ(Failure(reason, facts).what(), japanese.message);
  EXPECT_EQ(Failure(reason, facts).explanation(), japanese.explanation);
  setLanguage(Language::english);
  EXPECT_EQ(Failure(reason, facts).what(), english.message);
  EXPECT_EQ(Failure(reason, facts).explanation(), english.explanation);
}

// cannotOpen gets its own phrase for ENOENT, EACCES and ENOTDIR, and EBADF on path "-" reads as
// standard input being closed. ELOOP and ENETDOWN fall back to "cannot open it" plus the system's
// error text, which Japanese translates for ELOOP but shows as is for ENETDOWN. fileShrank and
// readFailed share one message and differ only in the explanation; fileShrank puts expected 200 as
// the size when opened and endsAt 100 as where it ends now.
TEST_F(SourceErrorTest, EveryFileThatCannotBeReadInBothLanguages) {
  const struct {
    SourceReason reason;
    SourceFacts facts;
    Words japanese;
    Words english;
  } cases[] = {
      {SourceReason::cannotOpen,
       {.path = "gone.bmp", .osError = ENOENT},
       {"ﾌｧｲﾙ gone.bmp は開けません", "ファイルがありません。"},
       {"cannot open file gone.bmp", "no such file"}},
      {SourceReason::cannotOpen,
       {.path = "secret.bmp", .osError = EACCES},
       {"ﾌｧｲﾙ secret.bmp は開けません", "ファイルを読む権限がありません。"},
       {"cannot open file secret.bmp", "permission denied"}},
      {SourceReason::cannotOpen,
       {.path = "a/b.bmp", .osError = ENOTDIR},
       {"ﾌｧｲﾙ a/b.bmp は開けません", "パスの途中にフォルダーでないものがあります。"},
       {"cannot open file a/b.bmp", "a component of the path is not a folder"}},
      {SourceReason::cannotOpen,
       {.path = "-", .osError = EBADF},
       {"ﾌｧｲﾙ - は開けません", "標準入力が閉じています。"},
       {"cannot open file -", "standard input is closed"}},
      {SourceReason::cannotOpen,
       {.path = "x.bmp", .osError = ELOOP},
       {"ﾌｧｲﾙ x.bmp は開けません", "開けませんでした (シンボリックリンクをたどる段数が多すぎます)。"},
       {"cannot open file x.bmp", "cannot open it: Too many levels of symbolic links"}},
      {SourceReason::cannotOpen,
       {.path = "x.bmp", .osError = ENETDOWN},
       {"ﾌｧｲﾙ x.bmp は開けません", "開けませんでした (Network is down)。"},
       {"cannot open file x.bmp", "cannot open it: Network is down"}},
      {SourceReason::notRegularFile,
       {.path = "docs", .osError = EISDIR},
       {"ﾌｧｲﾙ docs は開けません", "フォルダーです。"},
       {"cannot open file docs", "is a folder"}},
      {SourceReason::notRegularFile,
       {.path = "fifo.bmp"},
       {"ﾌｧｲﾙ fifo.bmp は開けません",
        "通常のファイルではありません。標準入力から読むには FILE に - と書いてください。"},
       {"cannot open file fifo.bmp", "not a regular file; to read standard input, give - as FILE"}},
      {SourceReason::fileShrank,
       {.endsAt = 100, .expected = 200},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ",
        "読んでいる間にファイルが短くなりました (開いたときは 200 バイト、今は 100 バイトで終わっています)。"},
       {"unexpected end of file",
        "the file shrank while it was read (it had 200 bytes when opened, now it ends at 100)"}},
      {SourceReason::readFailed,
       {.osError = EIO},
       {"ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "ファイルを読めませんでした (入出力エラーです)。"},
       {"unexpected end of file", "cannot read the file: Input/output error"}},
  };
  for (const auto& c : cases) {
    expectWords<SourceError>(c.reason, c.facts, c.japanese, c.english);
  }
}

// The folder is quoted only in temporaryFolderUnusable, whose explanation ends by asking for
// TMPDIR. standardInputFolder shows the folder and says to redirect a file with <, and spoolFailed
// reads as a full disk for ENOSPC.
TEST_F(SourceErrorTest, EveryStreamThatCannotBeKeptInBothLanguages) {
  const struct {
    SpoolReason reason;
    SpoolFacts facts;
    Words japanese;
    Words english;
  } cases[] = {
      {SpoolReason::spoolFailed,
       {.osError = ENOSPC, .folder = "/tmp"},
       {"ﾃﾞｨｽｸがいっぱいです", "標準入力の絵を一時フォルダー /tmp に置けませんでした (デバイスに空きがありません)。"},
       {"disk full", "cannot keep the picture from standard input in temporary folder /tmp: No space left on device"}},
      {SpoolReason::temporaryFolderUnusable,
       {.osError = ENOENT, .folder = "/no such"},
       {"一時フォルダー '/no such' がありません",
        "標準入力の絵は一時ファイルにして読みます (そのようなファイルやフォルダーはありません)。TMPDIR "
        "に書き込めるフォルダーを指定してください。"},
       {"temporary folder '/no such' does not exist",
        "temporary folder '/no such' does not exist (No such file or folder), where a picture on standard input is "
        "kept to be read; set TMPDIR to a folder you may write in"}},
      {SpoolReason::standardInputFolder,
       {.path = "-", .folder = "/home"},
       {"標準入力がフォルダー /home です",
        "FILE の - は標準入力から絵を読みます。絵のファイルを < でつないでください。"},
       {"standard input is the folder /home",
        "standard input is the folder /home; a FILE of - reads a picture from standard input: redirect a picture file "
        "to it with <"}},
  };
  for (const auto& c : cases) {
    expectWords<SpoolError>(c.reason, c.facts, c.japanese, c.english);
  }
}

}  // namespace
}  // namespace pixtile
