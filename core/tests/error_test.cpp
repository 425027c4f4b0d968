#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>

#include "core/bmp_error.h"
#include "core/error.h"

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
      {EFBIG, "I/O ｴﾗｰ (27)"},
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
      {"an I/O error", [] { throw IoError(ENOSPC); }, {.message = "ﾃﾞｨｽｸがいっぱいです."}},
      {"a refused picture",
       [] { throw BmpError(BmpReason::cannotOpen, {.path = "/gone/a.bmp", .osError = ENOENT}); },
       {.message = "ﾌｧｲﾙ /gone/a.bmp は開けません.", .explanation = "ファイルがありません。", .path = "/gone/a.bmp"}},
      {"a message with its own full stop", [] { throw Error("ﾌｧｲﾙ a.bmp は開けません."); },
       {.message = "ﾌｧｲﾙ a.bmp は開けません.."}},
      {"out of memory", [] { throw std::bad_alloc(); }, {.message = "メモリが足りません."}},
      {"another standard exception", [] { throw std::out_of_range("pixel 3 is not sampled"); },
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

}  // namespace
}  // namespace pixtile
