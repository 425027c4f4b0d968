#include "cli/console.h"

#include "cli/command_line.h"
#include "core/messages.h"
#include "pixtile/version.h"

namespace pixtile::cli {
namespace {

// How a message names standard output.
constexpr std::string_view kStandardOutputName = "標準出力";

// Moves to the start of the terminal's line and clears it.
constexpr std::string_view kClearLine = "\r\033[K";

}  // namespace

void Console::help() {
  out_ << usage();
}

void Console::version() {
  out_ << kProgram << " " << PIXTILE_VERSION << "\n";
}

void Console::usageError(std::string_view what) {
  err_ << kProgram << ": " << what << "\n"
       << "使い方は \"" << kProgram << " --help\" で表示します。\n";
}

void Console::pictureFailure(std::string_view file, const FailureText& failure) {
  failureLine(file, failure);
}

void Console::pageFailure(const std::optional<std::string>& page, const FailureText& failure) {
  failureLine(page ? std::string_view(*page) : kStandardOutputName, failure);
}

void Console::pageWithoutCells(std::string_view file, std::int64_t width, std::int64_t height) {
  clearProgress();
  err_ << kProgram << ": " << file << ": " << noCellsNotice(width, height) << "\n";
}

void Console::failure(const FailureText& failure) {
  clearProgress();
  err_ << kProgram << ": " << failure.message << (failure.explanation.empty() ? "" : " ") << failure.explanation
       << "\n";
}

void Console::outOfMemory() {
  clearProgress();
  err_ << kProgram << ": " << kOutOfMemoryMessage << ".\n";
}

void Console::failureLine(std::string_view name, const FailureText& failure) {
  clearProgress();
  err_ << kProgram << ": " << name << ": " << failure.message << (failure.explanation.empty() ? "" : " ")
       << failure.explanation << "\n";
}

void Console::progress(std::size_t done, std::size_t total, std::string_view file) {
  if (total > kProgressThreshold && errorIsTerminal_) {
    progressShown_ = true;
    err_ << kClearLine << done << "/" << total << " " << file << std::flush;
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
