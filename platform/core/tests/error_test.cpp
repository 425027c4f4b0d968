#include <gtest/gtest.h>

#include <cerrno>

#include "platform/core/error.h"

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

}  // namespace
}  // namespace pixtile
