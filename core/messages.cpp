#include "core/messages.h"

#include <cerrno>
#include <optional>

#include "core/bmp_error.h"
#include "core/bmp_format.h"
#include "core/language.h"

namespace pixtile {
namespace {

// The run-time library's own I/O codes, whose messages users of the tool know.
constexpr int kInvalidFileName = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

struct OsErrorMapping {
  int osError;
  int runtimeCode;
};

// Which operating-system errors stand for which run-time code. On create, a missing
// or non-folder path component means the name cannot be made, hence "invalid name";
// ENOENT gives that code whichever call reports it, the final rename of a page whose
// folder was moved meanwhile too. So no error stands for the library's code 2, "file
// not found", which only opening a file to read it gave; a picture that cannot be
// opened has a message of its own (cannotOpenMessage).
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

// How to make a file the reader takes, from any picture ImageMagick can read.
constexpr std::string_view kResaveAs40ByteHeader =
    "40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。";
constexpr std::string_view kResave = "保存し直してください (例: convert in.bmp BMP3:out.bmp)。";

bool runLengths(const BmpFacts& facts) { return bmp_format::isRunLength(facts.compression); }

// "...の途中で切れています (N バイトのはずが M バイトしかありません)", with "少なくとも"
// where N is only the least the file needs.
std::string cutInside(std::string_view part, const BmpFacts& facts, bool atLeast = false) {
  return "ファイルが" + std::string(part) + "の途中で切れています (" + (atLeast ? "少なくとも " : "") +
         std::to_string(facts.expected) + " バイトのはずが " + std::to_string(facts.endsAt) + " バイトしかありません)。";
}

// The names of the bitmap headers newer than the 40-byte one, which the reader does not
// take but which the usual tools write.
std::string_view newerHeaderName(std::uint32_t bytes) {
  using namespace bmp_format;
  switch (bytes) {
    case kV2InfoHeaderBytes: return "BITMAPV2INFOHEADER";
    case kV3InfoHeaderBytes: return "BITMAPV3INFOHEADER";
    case kOs2V2HeaderBytes: return "OS/2 2.x の BITMAPINFOHEADER2";
    case kV4HeaderBytes: return "BITMAPV4HEADER";
    case kV5HeaderBytes: return "BITMAPV5HEADER";
    default: return {};
  }
}

std::string_view compressionName(std::uint32_t compression) {
  using namespace bmp_format;
  switch (compression) {
    case kBiRle8: return "RLE8";
    case kBiRle4: return "RLE4";
    case kBiBitfields: return "BI_BITFIELDS";
    case kBiJpeg: return "BI_JPEG";
    case kBiPng: return "BI_PNG";
    case kBiAlphaBitfields: return "BI_ALPHABITFIELDS";
    case kBiCmyk: return "BI_CMYK";
    case kBiCmykRle8: return "BI_CMYKRLE8";
    case kBiCmykRle4: return "BI_CMYKRLE4";
    default: return {};
  }
}

std::string_view depthsOf(std::uint32_t compression) {
  switch (compression) {
    case bmp_format::kBiRle8: return "8 ビット";
    case bmp_format::kBiRle4: return "4 ビット";
    default: return "16 か 32 ビット";
  }
}

std::string cannotOpenBecause(int osError) {
  switch (osError) {
    case ENOENT: return "ファイルがありません。";
    case EACCES:
    case EPERM: return "ファイルを読む権限がありません。";
    case ENOTDIR: return "パスの途中にフォルダーでないものがあります。";
    case EBADF: return "標準入力が閉じています。";
    default: return "システムのエラー " + std::to_string(osError) + " で開けませんでした。";
  }
}

}  // namespace

std::string cannotOpenMessage(std::string_view path) { return "ﾌｧｲﾙ " + std::string(path) + " は開けません"; }

std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height) {
  return "画像が大きすぎます (" + std::to_string(width) + " × " + std::to_string(height) + ")";
}

std::string noCellsNotice(std::int64_t width, std::int64_t height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  if (width == 0 || height == 0) {
    return std::string(inLanguage(w + " × " + h + " の空の画像なので、ページにはセルがありません",
                                  "page has no cells: the picture is empty (" + w + "x" + h + ")"));
  }
  if (width < height) {
    return std::string(inLanguage(w + " × " + h + " の画像は幅が細すぎて、80 × 80 に収めると 1 列も残らないので、ページにはセルがありません",
                                  "page has no cells: the " + w + "x" + h + " picture is too narrow to keep one column once fitted into 80x80"));
  }
  return std::string(inLanguage(w + " × " + h + " の画像は高さが低すぎて、80 × 80 に収めると 1 行も残らないので、ページにはセルがありません",
                                "page has no cells: the " + w + "x" + h + " picture is too flat to keep one row once fitted into 80x80"));
}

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

std::string notInCodePageMessage(std::string_view optionName, std::string_view character) {
  return std::string(optionName) + " の「" + std::string(character) + "」は Shift_JIS で書けない文字です";
}

std::string notUtf8Message(std::string_view optionName) {
  return std::string(optionName) + " の文字が正しい UTF-8 ではありません";
}

std::string notLoadedMessage(std::string_view path) {
  return "ﾌｧｲﾙ " + std::string(path) + " の画像を読み込めなかったので、HTMLを作成できません";
}

std::string bmpMessage(BmpReason reason, const BmpFacts& facts) {
  switch (reason) {
    case BmpReason::cannotOpen:
    case BmpReason::notRegularFile:
      return cannotOpenMessage(facts.path);
    case BmpReason::spoolFailed:
      return ioErrorMessage(facts.osError);
    case BmpReason::fileHeaderCut:
    case BmpReason::bitmapHeaderCut:
    case BmpReason::masksCut:
    case BmpReason::paletteCut:
    case BmpReason::pixelDataPastEnd:
    case BmpReason::rowsCut:
    case BmpReason::rleStreamTooShort:
    case BmpReason::rleStreamCut:
    case BmpReason::fileShrank:
    case BmpReason::readFailed:
      return std::string(kStreamReadErrorMessage);
    case BmpReason::rowTooWide:
    case BmpReason::pictureTooLarge:
      return pictureTooLargeMessage(facts.width, facts.height < 0 ? -facts.height : facts.height);
    default:  // headers that describe no picture the reader knows
      return std::string(kInvalidBitmapMessage);
  }
}

std::string bmpExplanation(BmpReason reason, const BmpFacts& facts) {
  const BmpFacts& f = facts;
  switch (reason) {
    case BmpReason::cannotOpen:
      return cannotOpenBecause(f.osError);
    case BmpReason::notRegularFile:
      return f.osError == EISDIR ? "フォルダーです。"
                                 : "通常のファイルではありません。標準入力から読むには FILE に - と書いてください。";
    case BmpReason::fileHeaderCut:
      return cutInside("ファイルヘッダー", f);
    case BmpReason::bitmapHeaderCut:
      return cutInside("ビットマップヘッダー", f);
    case BmpReason::masksCut:
      return cutInside("カラーマスク", f);
    case BmpReason::paletteCut:
      return cutInside("パレット", f);
    case BmpReason::pixelDataPastEnd:
      return "ファイルが画素データの前で切れています (画素データは " + std::to_string(f.pixelOffset) + " バイト目から、" +
             (runLengths(f) ? "少なくとも " : "") + std::to_string(f.expected) + " バイトまでのはずが " +
             std::to_string(f.endsAt) + " バイトしかありません)。";
    case BmpReason::rowsCut:
      return cutInside("画素データ", f);
    case BmpReason::rleStreamTooShort:
      return "RLE 圧縮データが " + std::to_string(f.width) + " × " + std::to_string(f.height) +
             " ピクセルの絵には短すぎます (1 バイトで 128 ピクセルまでとして、少なくとも " + std::to_string(f.expected) +
             " バイトのはずが " + std::to_string(f.endsAt) + " バイトしかありません)。";
    case BmpReason::rleStreamCut:
      return cutInside("RLE 圧縮データ", f, true);
    case BmpReason::fileShrank:
      return "読んでいる間にファイルが短くなりました (開いたときは " + std::to_string(f.expected) + " バイト、今は " +
             std::to_string(f.endsAt) + " バイトで終わっています)。";
    case BmpReason::readFailed:
      return "ファイルを読めませんでした (" + ioErrorMessage(f.osError) + ")。";
    case BmpReason::notBitmap:
      return "先頭の 2 バイトが \"BM\" ではないので、BMP ファイルではありません。ほかの形式の絵は BMP "
             "に変換してください (例: convert in.png BMP3:out.bmp)。";
    case BmpReason::headerSizeUnknown: {
      const std::string_view name = newerHeaderName(f.headerBytes);
      if (name.empty()) {
        return "ビットマップヘッダーの長さが " + std::to_string(f.headerBytes) +
               " バイトです。読めるのは 12 バイトと 40 バイトのヘッダーだけです。";
      }
      return "ビットマップヘッダーが " + std::to_string(f.headerBytes) + " バイト (" + std::string(name) +
             ") です。読めるのは 12 バイトと 40 バイトのヘッダーだけなので、" + std::string(kResaveAs40ByteHeader);
    }
    case BmpReason::planesNotOne:
      return "プレーン数が " + std::to_string(f.planes) + " です (1 のはずです)。";
    case BmpReason::widthNotPositive:
      return "幅が " + std::to_string(f.width) + " ピクセルです (1 以上のはずです)。";
    case BmpReason::heightZero:
      return "高さが 0 ピクセルです。";
    case BmpReason::heightOutOfRange:
      return "高さが " + std::to_string(f.height) + " です (-2147483647 から 2147483647 のはずです)。";
    case BmpReason::compressionUnknown: {
      const std::string_view name = compressionName(f.compression);
      return "圧縮方式 " + std::to_string(f.compression) + (name.empty() ? "" : " (" + std::string(name) + ")") +
             " は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS)。無圧縮で" + std::string(kResave);
    }
    case BmpReason::depthUnknown:
      return "色の深さ " + std::to_string(f.depth) +
             " ビットは読めません (読めるのは 1、4、8、16、24、32 ビット)。" + std::string(kResave);
    case BmpReason::depthUnfitForCompression:
      return std::string(compressionName(f.compression)) + " の絵が " + std::to_string(f.depth) + " ビットです (" +
             std::string(compressionName(f.compression)) + " は " + std::string(depthsOf(f.compression)) +
             " のはずです)。";
    case BmpReason::depthUnfitForCoreHeader:
      return "12 バイトの OS/2 ヘッダーの絵が " + std::to_string(f.depth) +
             " ビットです (1、4、8、24 ビットのはずです)。" + std::string(kResaveAs40ByteHeader);
    case BmpReason::rleTopDown:
      return "RLE 圧縮の絵なのに上から下の順 (高さ " + std::to_string(f.height) +
             ") で入っています。RLE 圧縮の絵は下から上の順だけです。";
    case BmpReason::pixelDataInsideHeaders:
      return "画素データの位置 (" + std::to_string(f.pixelOffset) + " バイト目) がヘッダーとパレット (" +
             std::to_string(f.headersEnd) + " バイト目まで) に重なっています。";
    case BmpReason::rowTooWide:
      return "1 行の画素に " + std::to_string(f.neededBytes) + " バイト要り、上限の " + std::to_string(f.limitBytes) +
             " バイトを超えます。";
    case BmpReason::pictureTooLarge:
      return "画素に " + std::to_string(f.neededBytes) + " バイト要り、ウィンドウが持てる " + std::to_string(f.limitBytes) +
             " バイトを超えます。";
    case BmpReason::spoolFailed:
      return "標準入力の絵を一時ファイル (TMPDIR、なければ /tmp) に置けませんでした。";
  }
  return {};
}

}  // namespace pixtile
