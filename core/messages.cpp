#include "core/messages.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/bmp_error.h"
#include "core/bmp_format.h"
#include "core/error.h"
#include "core/language.h"
#include "core/quoted_name.h"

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
    {ENOENT, kInvalidFileName},
    {ENOTDIR, kInvalidFileName},
    {ENAMETOOLONG, kInvalidFileName},
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},
    {ETXTBSY, kAccessDenied},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    // A file past the size limit (ulimit -f) is a disk that takes no more.
    {EFBIG, kDiskFull},
};

struct RuntimeMessage {
  int runtimeCode;
  std::string_view japanese;
  std::string_view english;
};

constexpr RuntimeMessage kRuntimeMessages[] = {
    {kInvalidFileName, "不正なﾌｧｲﾙ名です", "invalid file name"},
    {kTooManyOpenFiles, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます", "too many open files"},
    {kAccessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "file access denied"},
    {kDiskFull, "ﾃﾞｨｽｸがいっぱいです", "disk full"},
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
std::string_view resaveAs40ByteHeader() {
  return inLanguage("40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。",
                    "save it again with a 40-byte header (e.g. convert in.bmp BMP3:out.bmp)");
}
std::string_view resave() {
  return inLanguage("保存し直してください (例: convert in.bmp BMP3:out.bmp)。",
                    "save it again (e.g. convert in.bmp BMP3:out.bmp)");
}

// A text of the catalogue to be joined with others.
std::string say(std::string_view japanese, std::string_view english) {
  return std::string(inLanguage(japanese, english));
}

std::string_view times() { return inLanguage(" × ", orAscii(" × ", " x ")); }

bool runLengths(const BmpFacts& facts) { return bmp_format::isRunLength(facts.compression); }

// "...の途中で切れています (N バイトのはずが M バイトしかありません)", with "少なくとも"
// where N is only the least the file needs.
std::string cutInside(std::string_view part, const BmpFacts& facts, bool atLeast = false) {
  return "ファイルが" + std::string(part) + "の途中で切れています (" + (atLeast ? "少なくとも " : "") +
         std::to_string(facts.expected) + " バイトのはずが " + std::to_string(facts.endsAt) +
         " バイトしかありません)。";
}

// The same in English: "the file ends inside the palette (it needs N bytes but has only M)".
std::string endsInside(std::string_view part, const BmpFacts& facts, bool atLeast = false) {
  return "the file ends inside the " + std::string(part) + " (it needs " + (atLeast ? "at least " : "") +
         std::to_string(facts.expected) + " bytes but has only " + std::to_string(facts.endsAt) + ")";
}

// The names of the bitmap headers newer than the 40-byte one, which the reader does not
// take but which the usual tools write.
std::string_view newerHeaderName(std::uint32_t bytes) {
  using namespace bmp_format;
  switch (bytes) {
    case kV2InfoHeaderBytes: return "BITMAPV2INFOHEADER";
    case kV3InfoHeaderBytes: return "BITMAPV3INFOHEADER";
    case kOs2V2HeaderBytes: return inLanguage("OS/2 2.x の BITMAPINFOHEADER2", "OS/2 2.x BITMAPINFOHEADER2");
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
    case bmp_format::kBiRle8: return inLanguage("8 ビット", "8 bits");
    case bmp_format::kBiRle4: return inLanguage("4 ビット", "4 bits");
    default: return inLanguage("16 か 32 ビット", "16 or 32 bits");
  }
}

std::string cannotOpenBecause(int osError) {
  switch (osError) {
    case ENOENT: return std::string(inLanguage("ファイルがありません。", "no such file"));
    case EACCES:
    case EPERM: return std::string(inLanguage("ファイルを読む権限がありません。", "permission denied"));
    case ENOTDIR:
      return std::string(
          inLanguage("パスの途中にフォルダーでないものがあります。", "a component of the path is not a folder"));
    case EBADF: return std::string(inLanguage("標準入力が閉じています。", "standard input is closed"));
    default:
      return say("システムのエラー ", "cannot open it (system error ") + std::to_string(osError) +
             std::string(inLanguage(" で開けませんでした。", ")"));
  }
}

}  // namespace

std::string cannotOpenMessage(std::string_view path) {
  return say("ﾌｧｲﾙ ", "cannot open file ") + std::string(path) + std::string(inLanguage(" は開けません", ""));
}

std::string_view streamReadErrorMessage() { return inLanguage("ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "unexpected end of file"); }

std::string_view invalidBitmapMessage() { return inLanguage("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "not a valid bitmap image"); }

std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height) {
  return say("画像が大きすぎます (", "picture too large (") + std::to_string(width) + std::string(times()) +
         std::to_string(height) + ")";
}

std::string noCellsNotice(std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + std::string(times()) + std::to_string(height);
  const std::string fitted = "80" + std::string(times()) + "80";
  if (width == 0 || height == 0) {
    return say(size + " の空の画像なので、ページにはセルがありません",
               "page has no cells: the picture is empty (" + size + ")");
  }
  if (width < height) {
    return say(
        size + " の画像は幅が細すぎて、" + fitted + " に収めると 1 列も残らないので、ページにはセルがありません",
        "page has no cells: the " + size + " picture is too narrow to keep one column once fitted into " + fitted);
  }
  return say(size + " の画像は高さが低すぎて、" + fitted + " に収めると 1 行も残らないので、ページにはセルがありません",
             "page has no cells: the " + size + " picture is too flat to keep one row once fitted into " + fitted);
}

std::string_view outOfMemoryMessage() { return inLanguage("メモリが足りません", "out of memory"); }

std::string_view unknownErrorMessage() { return inLanguage("不明なエラーです", "unknown error"); }

std::string ioErrorMessage(int osError) {
  if (const auto code = runtimeCodeOf(osError)) {
    for (const auto& entry : kRuntimeMessages) {
      if (entry.runtimeCode == *code) {
        return std::string(inLanguage(entry.japanese, entry.english));
      }
    }
  }
  // An error outside the table keeps its own number; it is never shown under a named
  // code's message just because the numbers coincide.
  return say("I/O ｴﾗｰ (", "I/O error (") + std::to_string(osError) + ")";
}

std::string systemErrorDescription(int osError) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
  if (const char* description = strerrordesc_np(osError)) {
    return description;
  }
  return "Unknown error " + std::to_string(osError);
#else
  return std::strerror(osError);
#endif
}

std::string ioErrorExplanation(int osError, IoStep step, std::string_view name) {
  const std::string description = systemErrorDescription(osError);
  const std::string n(name);
  const bool ja = language() == Language::japanese;
  // The catalogue's words for the step, and the system's for the error.
  const auto sentence = [&](const std::string& japanese, const std::string& english) {
    return ja ? japanese + " (" + description + ")。" : english + ": " + description;
  };
  switch (step) {
    case IoStep::none: return ja ? description + "。" : description;
    case IoStep::checkPage: return sentence("ページ " + n + " を置き換えられません", "cannot replace the page " + n);
    case IoStep::readOnlyPage:
      return ja ? "ページ " + n + " は読み取り専用です (だれにも書き込みの権限がありません)。"
                : "the page " + n + " is read-only: no one has permission to write it";
    case IoStep::createUnfinished:
      return sentence("フォルダー " + n + " に書きかけのページを作れません",
                      "cannot create the unfinished page in the folder " + n);
    case IoStep::writeUnfinished:
      return sentence("フォルダー " + n + " の書きかけのページに書き込めません",
                      "cannot write the unfinished page in the folder " + n);
    case IoStep::carryOver:
      return sentence("ページ " + n + " の権限と属性を新しいページに移せません",
                      "cannot give the new page the permissions and attributes of " + n);
    case IoStep::closeUnfinished:
      return sentence("フォルダー " + n + " の書きかけのページを閉じられません",
                      "cannot close the unfinished page in the folder " + n);
    case IoStep::putInPlace:
      return sentence("できあがったページを " + n + " に置けません", "cannot put the finished page in place as " + n);
    case IoStep::openStream: return sentence(n + " を開けません", "cannot open " + n);
    case IoStep::writeStream: return sentence(n + " に書き込めません", "cannot write to " + n);
    case IoStep::closeStream: return sentence(n + " を閉じられません", "cannot close " + n);
  }
  return description;
}

std::string pageIsPictureMessage(std::string_view page, std::string_view picture) {
  const std::string p(page);
  const std::string q(picture);
  return language() == Language::japanese ? "ページ " + p + " と画像 " + q + " は同じファイルです"
                                          : "the page " + p + " and the picture " + q + " are the same file";
}

std::string_view standardInputName() { return inLanguage("標準入力", "standard input"); }

std::string notInCodePageMessage(std::string_view optionName, std::string_view character) {
  return std::string(optionName) + say(" の「", ": \"") + std::string(character) +
         std::string(inLanguage("」は Shift_JIS で書けない文字です", "\" cannot be written in Shift_JIS"));
}

std::string notUtf8Message(std::string_view optionName) {
  return std::string(optionName) + std::string(inLanguage(" の文字が正しい UTF-8 ではありません", ": not valid UTF-8"));
}

std::string_view standardOutputClosedMessage() {
  return inLanguage("標準出力が閉じています", "standard output is closed");
}

std::string temporaryFolderMessage(int osError, std::string_view folder) {
  const std::string named = quotedName(folder);
  switch (osError) {
    case ENOENT: return say("一時フォルダー ", "temporary folder ") + named + say(" がありません", " does not exist");
    case ENOTDIR:
      return say("一時フォルダー ", "temporary folder ") + named +
             say(" はフォルダーではありません", " is not a folder");
    case EEXIST:
      return say("フォルダー ", "no free temporary file name in folder ") + named +
             say(" に空いている一時ファイル名がありません", "");
    default:
      return say("一時フォルダー ", "cannot make a temporary file in folder ") + named +
             say(" に一時ファイルを作れません", "");
  }
}

std::string standardInputFolderMessage(std::string_view folder) {
  return say("標準入力がフォルダー ", "standard input is the folder ") + quotedName(folder) + say(" です", "");
}

std::string notLoadedMessage(std::string_view path) {
  return say("ﾌｧｲﾙ ", "cannot create HTML: the picture in ") + std::string(path) +
         std::string(inLanguage(" の画像を読み込めなかったので、HTMLを作成できません", " did not load"));
}

std::string bmpMessage(BmpReason reason, const BmpFacts& facts) {
  switch (reason) {
    case BmpReason::cannotOpen:
    case BmpReason::notRegularFile: return cannotOpenMessage(facts.path);
    case BmpReason::spoolFailed: return ioErrorMessage(facts.osError);
    case BmpReason::temporaryFolderUnusable: return temporaryFolderMessage(facts.osError, facts.folder);
    case BmpReason::standardInputFolder: return standardInputFolderMessage(facts.folder);
    case BmpReason::fileHeaderCut:
    case BmpReason::bitmapHeaderCut:
    case BmpReason::masksCut:
    case BmpReason::paletteCut:
    case BmpReason::pixelDataPastEnd:
    case BmpReason::rowsCut:
    case BmpReason::rleStreamTooShort:
    case BmpReason::rleStreamCut:
    case BmpReason::fileShrank:
    case BmpReason::readFailed: return std::string(streamReadErrorMessage());
    case BmpReason::rowTooWide:
    case BmpReason::pictureTooLarge:
      return pictureTooLargeMessage(facts.width, facts.height < 0 ? -facts.height : facts.height);
    // Headers that describe no picture the reader knows.
    case BmpReason::notBitmap:
    case BmpReason::headerSizeUnknown:
    case BmpReason::planesNotOne:
    case BmpReason::widthNotPositive:
    case BmpReason::heightZero:
    case BmpReason::heightOutOfRange:
    case BmpReason::compressionUnknown:
    case BmpReason::depthUnknown:
    case BmpReason::depthUnfitForCompression:
    case BmpReason::depthUnfitForCoreHeader:
    case BmpReason::rleTopDown:
    case BmpReason::pixelDataInsideHeaders: return std::string(invalidBitmapMessage());
  }
  return std::string(invalidBitmapMessage());
}

namespace {

std::string japaneseExplanation(BmpReason reason, const BmpFacts& facts) {
  const BmpFacts& f = facts;
  switch (reason) {
    case BmpReason::cannotOpen: return cannotOpenBecause(f.osError);
    case BmpReason::notRegularFile:
      return f.osError == EISDIR ? "フォルダーです。"
                                 : "通常のファイルではありません。標準入力から読むには FILE に - と書いてください。";
    case BmpReason::fileHeaderCut: return cutInside("ファイルヘッダー", f);
    case BmpReason::bitmapHeaderCut: return cutInside("ビットマップヘッダー", f);
    case BmpReason::masksCut: return cutInside("カラーマスク", f);
    case BmpReason::paletteCut: return cutInside("パレット", f);
    case BmpReason::pixelDataPastEnd:
      return "ファイルが画素データの前で切れています (画素データは " + std::to_string(f.pixelOffset) +
             " バイト目から、" + (runLengths(f) ? "少なくとも " : "") + std::to_string(f.expected) +
             " バイトまでのはずが " + std::to_string(f.endsAt) + " バイトしかありません)。";
    case BmpReason::rowsCut: return cutInside("画素データ", f);
    case BmpReason::rleStreamTooShort:
      return "RLE 圧縮データが " + std::to_string(f.width) + " × " + std::to_string(f.height) +
             " ピクセルの絵には短すぎます (1 バイトで 128 ピクセルまでとして、少なくとも " +
             std::to_string(f.expected) + " バイトのはずが " + std::to_string(f.endsAt) + " バイトしかありません)。";
    case BmpReason::rleStreamCut: return cutInside("RLE 圧縮データ", f, true);
    case BmpReason::fileShrank:
      return "読んでいる間にファイルが短くなりました (開いたときは " + std::to_string(f.expected) + " バイト、今は " +
             std::to_string(f.endsAt) + " バイトで終わっています)。";
    case BmpReason::readFailed: return "ファイルを読めませんでした (" + ioErrorMessage(f.osError) + ")。";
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
             ") です。読めるのは 12 バイトと 40 バイトのヘッダーだけなので、" + std::string(resaveAs40ByteHeader());
    }
    case BmpReason::planesNotOne: return "プレーン数が " + std::to_string(f.planes) + " です (1 のはずです)。";
    case BmpReason::widthNotPositive: return "幅が " + std::to_string(f.width) + " ピクセルです (1 以上のはずです)。";
    case BmpReason::heightZero: return "高さが 0 ピクセルです。";
    case BmpReason::heightOutOfRange:
      return "高さが " + std::to_string(f.height) + " です (-2147483647 から 2147483647 のはずです)。";
    case BmpReason::compressionUnknown: {
      const std::string_view name = compressionName(f.compression);
      return "圧縮方式 " + std::to_string(f.compression) + (name.empty() ? "" : " (" + std::string(name) + ")") +
             " は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS)。無圧縮で" + std::string(resave());
    }
    case BmpReason::depthUnknown:
      return "色の深さ " + std::to_string(f.depth) + " ビットは読めません (読めるのは 1、4、8、16、24、32 ビット)。" +
             std::string(resave());
    case BmpReason::depthUnfitForCompression:
      return std::string(compressionName(f.compression)) + " の絵が " + std::to_string(f.depth) + " ビットです (" +
             std::string(compressionName(f.compression)) + " は " + std::string(depthsOf(f.compression)) +
             " のはずです)。";
    case BmpReason::depthUnfitForCoreHeader:
      return "12 バイトの OS/2 ヘッダーの絵が " + std::to_string(f.depth) +
             " ビットです (1、4、8、24 ビットのはずです)。" + std::string(resaveAs40ByteHeader());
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
      return "画素に " + std::to_string(f.neededBytes) + " バイト要り、ウィンドウが持てる " +
             std::to_string(f.limitBytes) + " バイトを超えます。";
    case BmpReason::spoolFailed:
      return "標準入力の絵を一時フォルダー " + quotedName(f.folder) + " に置けませんでした (" +
             std::strerror(f.osError) + ")。";
    case BmpReason::temporaryFolderUnusable:
      return "標準入力の絵は一時ファイルにして読みます (" + std::string(std::strerror(f.osError)) +
             ")。TMPDIR に書き込めるフォルダーを指定してください。";
    case BmpReason::standardInputFolder:
      return "FILE の - は標準入力から絵を読みます。絵のファイルを < でつないでください。";
  }
  return {};
}

std::string englishExplanation(BmpReason reason, const BmpFacts& facts) {
  const BmpFacts& f = facts;
  const auto number = [](auto value) { return std::to_string(value); };
  switch (reason) {
    case BmpReason::cannotOpen: return cannotOpenBecause(f.osError);
    case BmpReason::notRegularFile:
      return f.osError == EISDIR ? "is a folder" : "not a regular file; to read standard input, give - as FILE";
    case BmpReason::fileHeaderCut: return endsInside("file header", f);
    case BmpReason::bitmapHeaderCut: return endsInside("bitmap header", f);
    case BmpReason::masksCut: return endsInside("colour masks", f);
    case BmpReason::paletteCut: return endsInside("palette", f);
    case BmpReason::pixelDataPastEnd:
      return "the file ends before its pixel data (which starts at byte " + number(f.pixelOffset) + " and needs " +
             (runLengths(f) ? "at least " : "") + number(f.expected) + " bytes, but the file has only " +
             number(f.endsAt) + ")";
    case BmpReason::rowsCut: return endsInside("pixel data", f);
    case BmpReason::rleStreamTooShort:
      return "the RLE data is too short for a " + number(f.width) + std::string(times()) + number(f.height) +
             " picture (even at 128 pixels a byte it needs at least " + number(f.expected) + " bytes but has only " +
             number(f.endsAt) + ")";
    case BmpReason::rleStreamCut: return endsInside("RLE data", f, true);
    case BmpReason::fileShrank:
      return "the file shrank while it was read (it had " + number(f.expected) + " bytes when opened, now it ends at " +
             number(f.endsAt) + ")";
    case BmpReason::readFailed: return "cannot read the file: " + ioErrorMessage(f.osError);
    case BmpReason::notBitmap:
      return "not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert "
             "in.png BMP3:out.bmp)";
    case BmpReason::headerSizeUnknown: {
      const std::string_view name = newerHeaderName(f.headerBytes);
      if (name.empty()) {
        return "the bitmap header is " + number(f.headerBytes) +
               " bytes long; only 12- and 40-byte headers can be read";
      }
      return "the bitmap header is " + number(f.headerBytes) + " bytes long (" + std::string(name) +
             "); only 12- and 40-byte headers can be read, so " + std::string(resaveAs40ByteHeader());
    }
    case BmpReason::planesNotOne: return "the picture has " + number(f.planes) + " planes (it must have 1)";
    case BmpReason::widthNotPositive: return "the width is " + number(f.width) + " pixels (it must be at least 1)";
    case BmpReason::heightZero: return "the height is 0 pixels";
    case BmpReason::heightOutOfRange:
      return "the height is " + number(f.height) + " (it must be from -2147483647 to 2147483647)";
    case BmpReason::compressionUnknown: {
      const std::string_view name = compressionName(f.compression);
      return "compression " + number(f.compression) + (name.empty() ? "" : " (" + std::string(name) + ")") +
             " cannot be read (only uncompressed, RLE8, RLE4 and BI_BITFIELDS can); save it again uncompressed "
             "(e.g. convert in.bmp BMP3:out.bmp)";
    }
    case BmpReason::depthUnknown:
      return "a colour depth of " + number(f.depth) + " bits cannot be read (only 1, 4, 8, 16, 24 and 32 bits can); " +
             std::string(resave());
    case BmpReason::depthUnfitForCompression:
      return std::string(compressionName(f.compression)) + " compression at " + number(f.depth) + " bits (" +
             std::string(compressionName(f.compression)) + " is for " + std::string(depthsOf(f.compression)) + " only)";
    case BmpReason::depthUnfitForCoreHeader:
      return "a 12-byte OS/2 header with " + number(f.depth) + " bits per pixel (it allows 1, 4, 8 or 24); " +
             std::string(resaveAs40ByteHeader());
    case BmpReason::rleTopDown:
      return "the RLE picture is stored top to bottom (height " + number(f.height) +
             "); RLE pictures are stored bottom to top only";
    case BmpReason::pixelDataInsideHeaders:
      return "the pixel data (at byte " + number(f.pixelOffset) +
             ") overlaps the headers and palette (which end at byte " + number(f.headersEnd) + ")";
    case BmpReason::rowTooWide:
      return "one row of pixels needs " + number(f.neededBytes) + " bytes, more than the limit of " +
             number(f.limitBytes);
    case BmpReason::pictureTooLarge:
      return "its pixels need " + number(f.neededBytes) + " bytes, more than the window's limit of " +
             number(f.limitBytes);
    case BmpReason::spoolFailed:
      return "cannot keep the picture from standard input in temporary folder " + quotedName(f.folder) + ": " +
             std::strerror(f.osError);
    case BmpReason::temporaryFolderUnusable:
      return temporaryFolderMessage(f.osError, f.folder) + " (" + std::strerror(f.osError) +
             "), where a picture on standard input is kept to be read; set TMPDIR to a folder you may write in";
    case BmpReason::standardInputFolder:
      return standardInputFolderMessage(f.folder) +
             "; a FILE of - reads a picture from standard input: redirect a "
             "picture file to it with <";
  }
  return {};
}

}  // namespace

std::string bmpExplanation(BmpReason reason, const BmpFacts& facts) {
  return language() == Language::japanese ? japaneseExplanation(reason, facts) : englishExplanation(reason, facts);
}

// ---- The converter's own texts

std::string missingValueMessage(std::string_view option) {
  return say("", "option '") + std::string(option) + say(" に値がありません", "' requires an argument");
}

std::string emptyOutputMessage(std::string_view option) {
  return say("", "option '") + std::string(option) + say(" の FILE が空です", "' requires a FILE that is not empty");
}

std::string unknownOptionMessage(std::string_view argument) {
  return say("知らないオプションです: ", "unrecognized option '") + std::string(argument) + say("", "'");
}

std::string_view missingFileMessage() { return inLanguage("FILE がありません", "missing FILE"); }

std::string_view outputWithManyFilesMessage() {
  return inLanguage("-o (--output) は FILE が一つのときだけ使えます", "-o (--output) takes only one FILE to convert");
}

std::string_view standardInputTwiceMessage() {
  return inLanguage("\"-\" (標準入力) は一度しか使えません", "'-' (standard input) can be given only once");
}

std::string usageHint(std::string_view program) {
  return say("使い方は \"", "Try '") + std::string(program) +
         say(" --help\" で表示します。", " --help' for more information.");
}

std::string_view standardOutputName() { return inLanguage("標準出力", "standard output"); }

}  // namespace pixtile
