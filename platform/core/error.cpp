#include "platform/core/error.h"

#include <cerrno>
#include <optional>
#include <string_view>

namespace pixtile {
namespace {

// The run-time library's own I/O codes, whose messages users of the tool know.
constexpr int kFileNotFound = 2;
constexpr int kInvalidFileName = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

struct OsErrorMapping {
  int osError;
  int runtimeCode;
};

// Which operating-system errors stand for which run-time code. On create, a missing
// or non-folder path component means the name cannot be made, hence "invalid name".
constexpr OsErrorMapping kOsErrorMappings[] = {
    {ENOENT, kInvalidFileName},   {ENOTDIR, kInvalidFileName}, {ENAMETOOLONG, kInvalidFileName},
    {EMFILE, kTooManyOpenFiles},  {ENFILE, kTooManyOpenFiles}, {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},       {EROFS, kAccessDenied},      {EISDIR, kAccessDenied},
    {ETXTBSY, kAccessDenied},     {ENOSPC, kDiskFull},         {EDQUOT, kDiskFull},
};

struct RuntimeMessage {
  int runtimeCode;
  std::string_view message;
};

constexpr RuntimeMessage kRuntimeMessages[] = {
    {kFileNotFound, "ﾌｧｲﾙが見つかりません"},
    {kInvalidFileName, "不正なﾌｧｲﾙ名です"},
    {kTooManyOpenFiles, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
    {kAccessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
    {kDiskFull, "ﾃﾞｨｽｸがいっぱいです"},
};

std::optional<int> runtimeCodeOf(int osError) {
  for (const auto& mapping : kOsErrorMappings) {
    if (mapping.osError == osError) {
      return mapping.runtimeCode;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ioErrorMessage(int osError) {
  if (const auto code = runtimeCodeOf(osError)) {
    for (const auto& entry : kRuntimeMessages) {
      if (entry.runtimeCode == *code) {
        return std::string(entry.message);
      }
    }
  }
  // An error outside the table keeps its own number; it is never shown under a named
  // code's message just because the numbers coincide.
  return "I/O ｴﾗｰ (" + std::to_string(osError) + ")";
}

std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height) {
  return "画像が大きすぎます (" + std::to_string(width) + " × " + std::to_string(height) + ")";
}

IoError::IoError(int osError) : Error(ioErrorMessage(osError)), osError_(osError) {}

}  // namespace pixtile
