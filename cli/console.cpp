#include "cli/console.h"

#include "cli/command_line.h"
#include "core/language.h"
#include "core/messages.h"
#include "core/quoted_name.h"
#include "pixtile/version.h"

namespace pixtile::cli {
namespace {

// Moves to the start of the terminal's line and clears it.
constexpr std::string_view kClearLine = "\r\033[K";

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// What a failure says after the program's name and the file's: in Japanese the window's
// message, "." and all, then the explanation; in English, as GNU tools say it, the
// explanation where there is one (it says more than the message), else the message,
// each back in the catalogue's form: no final full stop, and the first letter small
// again unless it starts a word in capitals ("I/O") or the path the text starts with.
//
// Every name in them is quoted as the GNU tools quote names (core/quoted_name.h); what
// else could drive the terminal (an exception's own words) is made printable.
std::string failureWords(const FailureText& failure) {
  const std::string& message = failure.quotedMessage.empty() ? failure.message : failure.quotedMessage;
  const std::string& explanation = failure.quotedExplanation.empty() ? failure.explanation : failure.quotedExplanation;
  if (language() == Language::japanese) {
    return printableText(message + (explanation.empty() ? "" : " ") + explanation);
  }
  std::string words = explanation.empty() ? message : explanation;
  if (words.ends_with('.')) {
    words.pop_back();
  }
  const std::string shownPath = failure.path.empty() ? std::string() : quotedName(failure.path);
  if (words.size() > 1 && isUpper(words[0]) && isLower(words[1]) &&
      (shownPath.empty() || !words.starts_with(shownPath))) {
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  }
  return printableText(words);
}

// A file as --verbose names it: always quoted, as cp -v names its files.
std::string verboseName(std::string_view file) { return quotedName(file, Quoting::always); }

}  // namespace

void Console::help() { out_ << usage(); }

void Console::version() { out_ << kProgram << " " << PIXTILE_VERSION << "\n"; }

void Console::usageError(std::string_view what) {
  // What was wrong may repeat an argument as it was given.
  err_ << kProgram << ": " << printableText(what) << "\n" << usageHint(kProgram) << "\n";
}

void Console::pictureFailure(std::string_view file, const FailureText& failure) {
  failureLine(quotedName(file), failure);
}

void Console::pageFailure(const std::optional<std::string>& page, const FailureText& failure) {
  failureLine(page ? quotedName(*page) : std::string(standardOutputName()), failure);
}

void Console::pageWritten(std::string_view file, const std::optional<std::string>& page) {
  clearProgress();
  const std::string picture = file == kStandardStream ? std::string(standardInputName()) : verboseName(file);
  const std::string line =
      pageWrittenNotice(picture, page ? verboseName(*page) : std::string(standardOutputName())) + "\n";
  // A line at a time, so that the lines of converters run side by side (xargs -P) do
  // not mix.
  (page ? out_ : err_) << line << std::flush;
}

void Console::pageWithoutCells(std::string_view file, std::int64_t width, std::int64_t height) {
  clearProgress();
  err_ << kProgram << ": " << quotedName(file) << ": " << noCellsNotice(width, height) << "\n";
}

void Console::failure(const FailureText& failure) {
  clearProgress();
  err_ << kProgram << ": " << failureWords(failure) << "\n";
}

void Console::outOfMemory() {
  clearProgress();
  err_ << kProgram << ": " << outOfMemoryMessage() << (language() == Language::japanese ? ".\n" : "\n");
}

void Console::failureLine(std::string_view name, const FailureText& failure) {
  clearProgress();
  err_ << kProgram << ": " << name << ": " << failureWords(failure) << "\n";
}

void Console::progress(std::size_t done, std::size_t total, std::string_view file) {
  if (total > kProgressThreshold && errorIsTerminal_) {
    progressShown_ = true;
    err_ << kClearLine << done << "/" << total << " " << quotedName(file) << std::flush;
  }
}

void Console::clearProgress() {
  if (progressShown_) {
    err_ << kClearLine << std::flush;
  }
}

int catchAll(Console& console, const std::function<int()>& run) {
  try {
    return run();
  } catch (...) {
    try {
      console.failure(failureText());
    } catch (...) {
      // Not even the text could be made, which only a lack of memory does.
      console.outOfMemory();
    }
  }
  return 1;
}

}  // namespace pixtile::cli
