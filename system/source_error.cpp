/*
 * Turns the reasons of SourceError and SpoolError into words in Japanese or English. Each reason
 * has one row in a table at the index of its enum value, and entryOf reads that row directly.
 * Static assertions check the order and count of each table, so a reason added without its row
 * fails to compile rather than reading past the table. A SourceError takes its refusal kind from
 * its row and builds its words only when explanation() is called. A SpoolError builds its base
 * message when it is made and its explanation later.
 */
#include "system/source_error.h"

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/language.h"
#include "core/messages.h"
#include "core/quoted_name.h"

namespace pixtile {
namespace {

std::string say(std::string_view japanese, std::string_view english) {
  return std::string(inLanguage(japanese, english));
}

std::string number(auto value) { return std::to_string(value); }

// Picks words by the system's error number, with EACCES and EPERM sharing one message; any other
// error, for example ENOSPC, gives "cannot open it: " followed by systemReason(osError).
std::string cannotOpenBecause(int osError) {
  switch (osError) {
    case ENOENT: return say("ファイルがありません。", "no such file");
    case EACCES:
    case EPERM: return say("ファイルを読む権限がありません。", "permission denied");
    case ENOTDIR: return say("パスの途中にフォルダーでないものがあります。", "a component of the path is not a folder");
    case EBADF: return say("標準入力が閉じています。", "standard input is closed");
    default: return say("開けませんでした (", "cannot open it: ") + systemReason(osError) + say(")。", "");
  }
}

using SourceWords = std::string (*)(const SourceFacts&);
// One row per reason: the Refusal handed to PictureError and a message maker for each language, as
// plain function pointers so that the table can be constexpr.
struct SourceEntry {
  SourceReason reason;
  Refusal refusal;
  SourceWords japanese;
  SourceWords english;
};

// In the order of SourceReason, one entry each (checked below).
constexpr SourceEntry kSourceReasons[] = {
    {SourceReason::cannotOpen, Refusal::cannotOpen, [](const SourceFacts& f) { return cannotOpenBecause(f.osError); },
     [](const SourceFacts& f) { return cannotOpenBecause(f.osError); }},
    {SourceReason::notRegularFile, Refusal::cannotOpen,
     [](const SourceFacts& f) {
       // osError sets a folder (EISDIR) apart from every other kind of file that is not regular,
       // and only the latter gets the hint to read standard input instead.
       return std::string(f.osError == EISDIR
                              ? "フォルダーです。"
                              : "通常のファイルではありません。標準入力から読むには FILE に - と書いてください。");
     },
     [](const SourceFacts& f) {
       return std::string(f.osError == EISDIR ? "is a folder"
                                              : "not a regular file; to read standard input, give - as FILE");
     }},
    {SourceReason::fileShrank, Refusal::cutShort,
     [](const SourceFacts& f) {
       // expected is the length at open and endsAt is where the file was found to end, for example
       // 1000 and 640.
       return "読んでいる間にファイルが短くなりました (開いたときは " + number(f.expected) + " バイト、今は " +
              number(f.endsAt) + " バイトで終わっています)。";
     },
     [](const SourceFacts& f) {
       return "the file shrank while it was read (it had " + number(f.expected) +
              " bytes when opened, now it ends at " + number(f.endsAt) + ")";
     }},
    {SourceReason::readFailed, Refusal::cutShort,
     [](const SourceFacts& f) { return "ファイルを読めませんでした (" + systemReason(f.osError) + ")。"; },
     [](const SourceFacts& f) { return "cannot read the file: " + systemReason(f.osError); }},
};

using SpoolWords = std::string (*)(const SpoolFacts&);
// message builds the text given to Error at construction; japanese and english build the
// explanation chosen later by language.
struct SpoolEntry {
  SpoolReason reason;
  SpoolWords message;
  SpoolWords japanese;
  SpoolWords english;
};

// In the order of SpoolReason, one entry each (checked below). Standard input is the
// converter's alone, which quotes every name it prints: the folders are quoted here.
constexpr SpoolEntry kSpoolReasons[] = {
    {SpoolReason::spoolFailed, [](const SpoolFacts& f) { return ioErrorMessage(f.osError); },
     [](const SpoolFacts& f) {
       return "標準入力の絵を一時フォルダー " + quotedName(f.folder) + " に置けませんでした (" +
              systemReason(f.osError) + ")。";
     },
     [](const SpoolFacts& f) {
       return "cannot keep the picture from standard input in temporary folder " + quotedName(f.folder) + ": " +
              systemReason(f.osError);
     }},
    {SpoolReason::temporaryFolderUnusable,
     [](const SpoolFacts& f) { return temporaryFolderMessage(f.osError, quotedName(f.folder)); },
     [](const SpoolFacts& f) {
       return "標準入力の絵は一時ファイルにして読みます (" + systemReason(f.osError) +
              ")。TMPDIR に書き込めるフォルダーを指定してください。";
     },
     [](const SpoolFacts& f) {
       return temporaryFolderMessage(f.osError, quotedName(f.folder)) + " (" + systemReason(f.osError) +
              "), where a picture on standard input is kept to be read; set TMPDIR to a folder you may write in";
     }},
    {SpoolReason::standardInputFolder,
     [](const SpoolFacts& f) { return standardInputFolderMessage(quotedName(f.folder)); },
     [](const SpoolFacts&) {
       return std::string("FILE の - は標準入力から絵を読みます。絵のファイルを < でつないでください。");
     },
     [](const SpoolFacts& f) {
       return standardInputFolderMessage(quotedName(f.folder)) +
              "; a FILE of - reads a picture from standard input: redirect a picture file to it with <";
     }},
};

// True when each entry's reason equals its index, so that entryOf can index the table by the
// enum's value.
template <typename Entries>
constexpr bool inReasonOrder(const Entries& entries) {
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    if (static_cast<std::size_t>(entries[i].reason) != i) {
      return false;
    }
  }
  return true;
}
// Order alone would accept a table cut short; comparing the count with the last reason also
// catches a missing tail or an extra row.
static_assert(inReasonOrder(kSourceReasons) &&
                  std::size(kSourceReasons) == static_cast<std::size_t>(SourceReason::readFailed) + 1,
              "one entry for each SourceReason, in its order");
static_assert(inReasonOrder(kSpoolReasons) &&
                  std::size(kSpoolReasons) == static_cast<std::size_t>(SpoolReason::standardInputFolder) + 1,
              "one entry for each SpoolReason, in its order");

const SourceEntry& entryOf(SourceReason reason) { return kSourceReasons[static_cast<std::size_t>(reason)]; }
const SpoolEntry& entryOf(SpoolReason reason) { return kSpoolReasons[static_cast<std::size_t>(reason)]; }

}  // namespace

SourceError::SourceError(SourceReason reason, SourceFacts facts)
    : PictureError(entryOf(reason).refusal, facts.path), reason_(reason), facts_(std::move(facts)) {}

std::string SourceError::explanation() const {
  const SourceEntry& entry = entryOf(reason_);
  // The language is read on each call, not when the error was made, so the same error can be shown
  // in either.
  return language() == Language::japanese ? entry.japanese(facts_) : entry.english(facts_);
}

// The Error's message is made once here from the row's message maker; explanation builds the
// longer words each time it is called.
SpoolError::SpoolError(SpoolReason reason, SpoolFacts facts)
    : Error(entryOf(reason).message(facts), facts.path), reason_(reason), facts_(std::move(facts)) {}

std::string SpoolError::explanation() const {
  const SpoolEntry& entry = entryOf(reason_);
  return language() == Language::japanese ? entry.japanese(facts_) : entry.english(facts_);
}

}  // namespace pixtile
