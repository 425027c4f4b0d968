#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>

#include "core/error.h"
#include "core/language.h"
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
        .explanation = "フォルダー /pages の書きかけのページに書き込めません (No space left on device)。",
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

// An I/O failure says in words what was being done, to which file or folder, and what
// the system said: in English the system's own words, in Japanese the catalogue's
// around them.
TEST(IoErrorTest, ExplanationSaysWhatWasBeingDoneAndWhy) {
  const struct {
    IoError error;
    std::string japanese;
    std::string english;
  } cases[] = {
      {IoError(EACCES, IoStep::createUnfinished, "/srv/pages"),
       "フォルダー /srv/pages に書きかけのページを作れません (Permission denied)。",
       "cannot create the unfinished page in the folder /srv/pages: Permission denied"},
      {IoError(EXDEV, IoStep::putInPlace, "a.bmp.htm"),
       "できあがったページを a.bmp.htm に置けません (Invalid cross-device link)。",
       "cannot put the finished page in place as a.bmp.htm: Invalid cross-device link"},
      {IoError(EACCES, IoStep::readOnlyPage, "a.bmp.htm"),
       "ページ a.bmp.htm は読み取り専用です (だれにも書き込みの権限がありません)。",
       "the page a.bmp.htm is read-only: no one has permission to write it"},
      {IoError(EPIPE, IoStep::writeStream, "/dev/stdout"), "/dev/stdout に書き込めません (Broken pipe)。",
       "cannot write to /dev/stdout: Broken pipe"},
  };
  for (const auto& c : cases) {
    setLanguage(Language::english);
    EXPECT_EQ(c.error.explanation(), c.english);
    setLanguage(Language::japanese);
    EXPECT_EQ(c.error.explanation(), c.japanese);
  }
}

}  // namespace
}  // namespace pixtile
