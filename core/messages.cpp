/*
 * Turns failures and events into the catalogue's words; most entries choose their Japanese or
 * English text by the process's language when called, so a face must set the language before any
 * text is made. An I/O failure goes through two tables: its errno value maps to one of the
 * run-time library's codes, whose message is the short one, while a separate table of system
 * reasons supplies the cause that the explanation ends with. Names arrive already in their shown
 * form and are joined in as they stand; nothing here quotes them.
 */
#include "core/messages.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/error.h"
#include "core/language.h"

namespace pixtile {
namespace {

// The run-time library's own I/O codes, whose messages users of the tool know.
constexpr int kInvalidFileName = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;

// One row of kOsErrorMappings: an errno value and the run-time code whose message it is shown
// with.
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

// The words of one run-time code, found by ioErrorMessage once runtimeCodeOf has given the code.
struct RuntimeMessage {
  int runtimeCode;
  std::string_view japanese;
  std::string_view english;
};

// Every code that kOsErrorMappings uses has a row here, so a mapped error always finds its words.
constexpr RuntimeMessage kRuntimeMessages[] = {
    {kInvalidFileName, "不正なﾌｧｲﾙ名です", "invalid file name"},
    {kTooManyOpenFiles, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます", "too many open files"},
    {kAccessDenied, "ﾌｧｲﾙへのｱｸｾｽが拒否されました", "file access denied"},
    {kDiskFull, "ﾃﾞｨｽｸがいっぱいです", "disk full"},
};

// The system's reasons a user meets, in the catalogue's words: in Japanese, and in
// English as the C library says them but for a folder, which this tool never calls a
// directory. Any other error keeps the C library's English words (systemReason).
struct SystemReason {
  int osError;
  std::string_view japanese;
  std::string_view english;
};

// Searched row by row in systemReason, which takes the first row whose osError matches.
constexpr SystemReason kSystemReasons[] = {
    {ENOENT, "そのようなファイルやフォルダーはありません", "No such file or folder"},
    {EACCES, "権限がありません", "Permission denied"},
    {EPERM, "操作が許可されていません", "Operation not permitted"},
    {EROFS, "読み取り専用のファイルシステムです", "Read-only file system"},
    {ENOSPC, "デバイスに空きがありません", "No space left on device"},
    {EDQUOT, "ディスクの使用量の上限を超えました", "Disk quota exceeded"},
    {EFBIG, "ファイルが大きすぎます", "File too large"},
    {ENAMETOOLONG, "ファイル名が長すぎます", "File name too long"},
    {ENOTDIR, "フォルダーではありません", "Not a folder"},
    {EISDIR, "フォルダーです", "Is a folder"},
    {ELOOP, "シンボリックリンクをたどる段数が多すぎます", "Too many levels of symbolic links"},
    {EMLINK, "リンクが多すぎます", "Too many links"},
    {EEXIST, "ファイルがすでにあります", "File exists"},
    {EBUSY, "デバイスかリソースが使用中です", "Device or resource busy"},
    {ETXTBSY, "実行中のプログラムのファイルです", "Text file busy"},
    {EIO, "入出力エラーです", "Input/output error"},
    {EMFILE, "開いているファイルが多すぎます", "Too many open files"},
    {ENFILE, "システム全体で開いているファイルが多すぎます", "Too many open files in system"},
    {ENOMEM, "メモリが足りません", "Cannot allocate memory"},
    {EBADF, "ファイル記述子が正しくありません", "Bad file descriptor"},
    {ENXIO, "そのようなデバイスやアドレスはありません", "No such device or address"},
    {ENODEV, "そのようなデバイスはありません", "No such device"},
    {EPIPE, "パイプの読み手がいません", "Broken pipe"},
    {ECONNREFUSED, "接続を拒否されました", "Connection refused"},
    {EOPNOTSUPP, "サポートされていない操作です", "Operation not supported"},
    {ESTALE, "ファイルハンドルが古くなっています", "Stale file handle"},
};

// A linear search: EDQUOT gives code 101 and so "disk full"; an errno value absent from the table
// gives no code, and ioErrorMessage then shows the number itself.
std::optional<int> runtimeCodeOf(int osError) {
  for (const auto& mapping : kOsErrorMappings) {
    if (mapping.osError == osError) {
      return mapping.runtimeCode;
    }
  }
  return std::nullopt;
}

// A text of the catalogue to be joined with others.
std::string say(std::string_view japanese, std::string_view english) {
  // Copies the chosen view into a string so that entries can be joined with +.
  return std::string(inLanguage(japanese, english));
}

// Japanese always keeps the ×; only English falls back to " x " on a terminal that shows only
// ASCII, since the Japanese texts are UTF-8 whatever the terminal.
std::string_view times() { return inLanguage(" × ", orAscii(" × ", " x ")); }

}  // namespace

std::string cannotOpenMessage(std::string_view path) {
  // The path sits between the words: Japanese puts the verb after it, English puts everything
  // before it and gets an empty tail.
  return say("ﾌｧｲﾙ ", "cannot open file ") + std::string(path) + std::string(inLanguage(" は開けません", ""));
}

std::string_view streamReadErrorMessage() { return inLanguage("ｽﾄﾘｰﾑからの読み込みｴﾗｰ", "unexpected end of file"); }

std::string_view invalidBitmapMessage() { return inLanguage("ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です", "not a valid bitmap image"); }

std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height) {
  // Width and height are printed as given: 5000 and 3000 give "picture too large (5000 × 3000)".
  return say("画像が大きすぎます (", "picture too large (") + std::to_string(width) + std::string(times()) +
         std::to_string(height) + ")";
}

std::string noCellsNotice(std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + std::string(times()) + std::to_string(height);
  // The 80 by 80 fit box is written out as text; the notice names it but does not compute it.
  const std::string fitted = "80" + std::string(times()) + "80";
  // The cases are tried in order: 0 × 500 is empty before any shape is looked at.
  if (width == 0 || height == 0) {
    return say(size + " の空の画像なので、ページにはセルがありません",
               "page has no cells: the picture is empty (" + size + ")");
  }
  // A picture narrower than it is tall, such as 1 × 500, is too narrow; one as wide as it is tall
  // or wider, such as 500 × 1, falls through to too flat.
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

// Two lookups: ENOSPC maps to code 101, whose row gives "disk full"; EIO maps to no code and falls
// to the numbered message below.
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

std::string systemReason(int osError) {
  // Rows of the catalogue come first, in the current language; any other error is worded by the C
  // library in English.
  for (const SystemReason& reason : kSystemReasons) {
    if (reason.osError == osError) {
      return std::string(inLanguage(reason.japanese, reason.english));
    }
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
  // strerrordesc_np gives the description without regard to locale, or null for a number it does
  // not know, which then reads "Unknown error N".
  if (const char* description = strerrordesc_np(osError)) {
    return description;
  }
  return "Unknown error " + std::to_string(osError);
#else
  // On other C libraries strerror supplies the words.
  return std::strerror(osError);
#endif
}

// Builds one sentence from the step's words and the reason: English reads "cannot replace the page
// P: Permission denied" with no final stop, which failureText adds; Japanese puts the reason in
// brackets and ends with 。.
std::string ioErrorExplanation(int osError, IoStep step, std::string_view name) {
  const std::string reason = systemReason(osError);
  const std::string n(name);
  const bool ja = language() == Language::japanese;
  // The catalogue's words for the step, and the system's reason after them.
  const auto sentence = [&](const std::string& japanese, const std::string& english) {
    // The reason captured above is reused by every step except readOnlyPage.
    return ja ? japanese + " (" + reason + ")。" : english + ": " + reason;
  };
  switch (step) {
    // With no step known, the reason stands alone, with 。 only in Japanese.
    case IoStep::none: return ja ? reason + "。" : reason;
    case IoStep::checkPage: return sentence("ページ " + n + " を置き換えられません", "cannot replace the page " + n);
    // The read-only case states its own cause in place of the system's reason.
    case IoStep::readOnlyPage:
      return ja ? "ページ " + n + " は読み取り専用です (だれにも書き込みの権限がありません)。"
                : "the page " + n + " is read-only: no one has permission to write it";
    case IoStep::createUnfinished:
      return sentence("フォルダー " + n + " に新しいページを書けません", "cannot write a new page in the folder " + n);
    case IoStep::writeUnfinished:
      return sentence("フォルダー " + n + " の新しいページに書き込めません",
                      "cannot write the new page in the folder " + n);
    case IoStep::carryOver:
      return sentence("ページ " + n + " の権限と属性を新しいページに移せません",
                      "cannot give the new page the permissions and attributes of " + n);
    case IoStep::closeUnfinished:
      return sentence("フォルダー " + n + " の新しいページを書き終えられません",
                      "cannot finish writing the new page in the folder " + n);
    case IoStep::putInPlace:
      return sentence("新しいページを " + n + " として保存できません", "cannot save the new page as " + n);
    // For a device, FIFO or socket, n is the page itself rather than a folder.
    case IoStep::openStream: return sentence(n + " を開けません", "cannot open " + n);
    case IoStep::writeStream: return sentence(n + " に書き込めません", "cannot write to " + n);
    case IoStep::closeStream: return sentence(n + " を閉じられません", "cannot close " + n);
  }
  // Reached only for a step value outside the enumerators; the reason is returned without the
  // Japanese 。.
  return reason;
}

// Both names are inserted as given, so the caller passes them in their shown form, or the names of
// the streams.
std::string pageIsPictureMessage(std::string_view page, std::string_view picture) {
  const std::string p(page);
  const std::string q(picture);
  return language() == Language::japanese ? "ページ " + p + " と画像 " + q + " は同じファイルです"
                                          : "the page " + p + " and the picture " + q + " are the same file";
}

std::string_view standardInputName() { return inLanguage("標準入力", "standard input"); }

// Japanese puts the character in 「」 after の, English in double quotes after ": ", as in CHAR: "x"
// cannot be written in Shift_JIS.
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

// Chosen by errno: ENOENT and ENOTDIR say what is wrong with the folder, EEXIST that every
// temporary name is taken, and any other error only that no file could be made.
std::string temporaryFolderMessage(int osError, std::string_view folder) {
  const std::string named(folder);
  switch (osError) {
    case ENOENT: return say("一時フォルダー ", "temporary folder ") + named + say(" がありません", " does not exist");
    case ENOTDIR:
      return say("一時フォルダー ", "temporary folder ") + named +
             say(" はフォルダーではありません", " is not a folder");
    case EEXIST:
      // The two languages order the words differently, so one side of a say pair can be empty.
      return say("フォルダー ", "no free temporary file name in folder ") + named +
             say(" に空いている一時ファイル名がありません", "");
    default:
      return say("一時フォルダー ", "cannot make a temporary file in folder ") + named +
             say(" に一時ファイルを作れません", "");
  }
}

std::string standardInputFolderMessage(std::string_view folder) {
  return say("標準入力がフォルダー ", "standard input is the folder ") + std::string(folder) + say(" です", "");
}

std::string notLoadedMessage(std::string_view path) {
  // The English words lead up to the path and end with " did not load"; the Japanese wrap the path
  // from both sides.
  return say("ﾌｧｲﾙ ", "cannot create HTML: the picture in ") + std::string(path) +
         std::string(inLanguage(" の画像を読み込めなかったので、HTMLを作成できません", " did not load"));
}

// ---- The converter's own texts

std::string missingValueMessage(std::string_view option) {
  // Japanese starts with the option itself; English quotes it: option '--output' requires an
  // argument.
  return say("", "option '") + std::string(option) + say(" に値がありません", "' requires an argument");
}

std::string emptyOutputMessage(std::string_view option) {
  return say("", "option '") + std::string(option) + say(" の FILE が空です", "' requires a FILE that is not empty");
}

std::string unknownOptionMessage(std::string_view argument) {
  // The English closing quote comes from a say pair whose Japanese side is empty.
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
  // With program prog this reads Try 'prog --help' for more information.; the only entry here that
  // ends with its own full stop, since it is printed as a line of its own.
  return say("使い方は \"", "Try '") + std::string(program) +
         say(" --help\" で表示します。", " --help' for more information.");
}

std::string_view standardOutputName() { return inLanguage("標準出力", "standard output"); }

std::string pageWrittenNotice(std::string_view picture, std::string_view page) {
  // The same in both languages, as in a.bmp -> a.bmp.htm, with picture and page as the caller
  // shows them.
  return std::string(picture) + " -> " + std::string(page);
}

}  // namespace pixtile
