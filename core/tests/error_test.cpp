#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>

#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/quoted_name.h"
#include "system/source_error.h"

namespace pixtile {
namespace {

TEST(IoErrorTest, MessageFollowsTheOperatingSystemError) {
  const std::pair<int, std::string> cases[] = {
      {ENOENT, "不正なﾌｧｲﾙ名です"},
      {ENOTDIR, "不正なﾌｧｲﾙ名です"},
      {EMFILE, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {ENFILE, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {EACCES, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EROFS, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EISDIR, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {ENOSPC, "ﾃﾞｨｽｸがいっぱいです"},
      // Errors outside the table keep their own number, even the ones whose numbers
      // coincide with a named code: EIO is 5, ESRCH 3, ENETUNREACH 101.
      {EIO, "I/O ｴﾗｰ (5)"},
      {ESRCH, "I/O ｴﾗｰ (3)"},
      {ENETUNREACH, "I/O ｴﾗｰ (101)"},
      {EXDEV, "I/O ｴﾗｰ (18)"},
      // A file past the size limit (ulimit -f) is a full disk.
      {EFBIG, "ﾃﾞｨｽｸがいっぱいです"},
  };
  for (const auto& [osError, message] : cases) {
    const IoError error(osError);
    EXPECT_EQ(error.what(), message) << "errno " << osError;
    EXPECT_EQ(error.osError(), osError);
  }
}

// Whatever is thrown, the user is told it in the same words by the window and by the
// converter: the message with "." appended, even to one that ends with one, and the
// explanation and the named path where the error has them.
TEST(FailureTextTest, EveryFailureGetsItsWordsAndItsFullStop) {
  const struct {
    const char* what;
    std::function<void()> fail;
    FailureText text;
  } cases[] = {
      {"an I/O error",
       [] { throw IoError(ENOSPC, IoStep::writeUnfinished, "/pages"); },
       {.message = "ﾃﾞｨｽｸがいっぱいです.",
        .explanation = "フォルダー /pages の新しいページに書き込めません (デバイスに空きがありません)。",
        .path = "/pages"}},
      {"a refused picture",
       [] { throw SourceError(SourceReason::cannotOpen, {.path = "/gone/a.bmp", .osError = ENOENT}); },
       {.message = "ﾌｧｲﾙ /gone/a.bmp は開けません.", .explanation = "ファイルがありません。", .path = "/gone/a.bmp"}},
      {"a message with its own full stop",
       [] { throw Error("ﾌｧｲﾙ a.bmp は開けません."); },
       {.message = "ﾌｧｲﾙ a.bmp は開けません.."}},
      {"out of memory", [] { throw std::bad_alloc(); }, {.message = "メモリが足りません."}},
      {"another standard exception",
       [] { throw std::out_of_range("pixel 3 is not sampled"); },
       {.message = "pixel 3 is not sampled."}},
      {"something that is no exception", [] { throw 42; }, {.message = "不明なエラーです."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.fail();
      FAIL() << "nothing was thrown";
    } catch (...) {
      const FailureText text = failureText();
      EXPECT_EQ(text.message, c.text.message);
      EXPECT_EQ(text.explanation, c.text.explanation);
      EXPECT_EQ(text.path, c.text.path);
    }
  }
  EXPECT_EQ(failureText(nullptr).message, "不明なエラーです.");
}

// An I/O failure says in words what was being done, to which file or folder, and the
// system's reason: the catalogue's words for the reasons a user meets, in each
// language, and the C library's English words for any other.
TEST(IoErrorTest, ExplanationSaysWhatWasBeingDoneAndWhy) {
  const struct {
    IoError error;
    std::string japanese;
    std::string english;
  } cases[] = {
      {IoError(EACCES, IoStep::createUnfinished, "/srv/pages"),
       "フォルダー /srv/pages に新しいページを書けません (権限がありません)。",
       "cannot write a new page in the folder /srv/pages: Permission denied"},
      {IoError(EXDEV, IoStep::putInPlace, "a.bmp.htm"),
       "新しいページを a.bmp.htm として保存できません (Invalid cross-device link)。",
       "cannot save the new page as a.bmp.htm: Invalid cross-device link"},
      {IoError(EACCES, IoStep::readOnlyPage, "a.bmp.htm"),
       "ページ a.bmp.htm は読み取り専用です (だれにも書き込みの権限がありません)。",
       "the page a.bmp.htm is read-only: no one has permission to write it"},
      {IoError(EPIPE, IoStep::writeStream, "/dev/stdout"), "/dev/stdout に書き込めません (パイプの読み手がいません)。",
       "cannot write to /dev/stdout: Broken pipe"},
      {IoError(ENOSPC, IoStep::writeStream), "標準出力 に書き込めません (デバイスに空きがありません)。",
       "cannot write to standard output: No space left on device"},
      {IoError(EISDIR, IoStep::checkPage, "a.bmp.htm"), "ページ a.bmp.htm を置き換えられません (フォルダーです)。",
       "cannot replace the page a.bmp.htm: Is a folder"},
      {IoError(EIO, IoStep::closeUnfinished, "."),
       "フォルダー . の新しいページを書き終えられません (入出力エラーです)。",
       "cannot finish writing the new page in the folder .: Input/output error"},
  };
  for (const auto& c : cases) {
    setLanguage(Language::english);
    EXPECT_EQ(c.error.explanation(), c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(c.error.explanation(), c.japanese);
  }
}

// The system's reasons a user meets have the catalogue's words in both languages, the
// English as the C library's but for "folder"; any other keeps the C library's English
// in both.
TEST(SystemReasonTest, TheReasonsAUserMeetsInBothLanguages) {
  const struct {
    int osError;
    std::string japanese;
    std::string english;
  } cases[] = {
      {ENOENT, "そのようなファイルやフォルダーはありません", "No such file or folder"},
      {EACCES, "権限がありません", "Permission denied"},
      {EROFS, "読み取り専用のファイルシステムです", "Read-only file system"},
      {ENOSPC, "デバイスに空きがありません", "No space left on device"},
      {EDQUOT, "ディスクの使用量の上限を超えました", "Disk quota exceeded"},
      {ENAMETOOLONG, "ファイル名が長すぎます", "File name too long"},
      {ENOTDIR, "フォルダーではありません", "Not a folder"},
      {EISDIR, "フォルダーです", "Is a folder"},
      {EMLINK, "リンクが多すぎます", "Too many links"},
      {EBUSY, "デバイスかリソースが使用中です", "Device or resource busy"},
      {EIO, "入出力エラーです", "Input/output error"},
      {EMFILE, "開いているファイルが多すぎます", "Too many open files"},
      {EFBIG, "ファイルが大きすぎます", "File too large"},
      {EXDEV, "Invalid cross-device link", "Invalid cross-device link"},
      {ENETUNREACH, "Network is unreachable", "Network is unreachable"},
  };
  for (const auto& c : cases) {
    setLanguage(Language::english);
    EXPECT_EQ(systemReason(c.osError), c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(systemReason(c.osError), c.japanese);
  }
}

// Every name a failure's texts hold is quoted in the converter's form of them, in the
// message and in the explanation alike, and stands as it is in the window's form.
TEST(FailureTextTest, TheQuotedTextsQuoteEveryName) {
  const std::string hostile = "a\033[2J\a\r\xC2\x9B\xFF";
  const std::string quoted = "'a'$'\\033''[2J'$'\\a\\r\\302\\233\\377'";
  ASSERT_EQ(quotedName(hostile), quoted);
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string message;
    std::string explanation;
  } cases[] = {
      {"an I/O error", [&] { throw IoError(EACCES, IoStep::checkPage, hostile); }, "ﾌｧｲﾙへのｱｸｾｽが拒否されました.",
       "ページ " + quoted + " を置き換えられません (権限がありません)。"},
      {"a message made of names",
       [&] {
         throw NamingError([&](NameForm form) { return "ページ " + form(hostile) + " と画像 " + form("b c"); },
                           hostile);
       },
       "ページ " + quoted + " と画像 'b c'.", ""},
      {"a refused picture", [&] { throw SourceError(SourceReason::cannotOpen, {.path = hostile, .osError = ENOENT}); },
       "ﾌｧｲﾙ " + quoted + " は開けません.", "ファイルがありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.fail();
      FAIL() << "nothing was thrown";
    } catch (...) {
      const FailureText text = failureText();
      EXPECT_EQ(text.quotedMessage, c.message);
      EXPECT_EQ(text.quotedExplanation, c.explanation);
      EXPECT_EQ(text.path, hostile);
      EXPECT_NE((text.message + text.explanation).find(hostile), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace pixtile
