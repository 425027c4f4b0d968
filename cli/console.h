// Everything pixtile-convert prints, in one place: the help and the version on standard
// output; with --verbose a line for each page written, on standard output (on standard
// error for a page written there); on standard error a usage error's two lines, one
// line per file that failed, one per page written without cells, the line for whatever
// else escaped a run, and the progress line of a long batch on a terminal.
//
//   main --catchAll--> run --> Console --> standard output, standard error
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/error.h"

namespace pixtile::cli {

class Console {
public:
  // errorIsTerminal: standard error is a terminal, where a long batch shows its progress.
  Console(std::ostream& out, std::ostream& err, bool errorIsTerminal)
      : out_(out), err_(err), errorIsTerminal_(errorIsTerminal) {}

  void help();
  void version();

  // What is wrong with the command line, and where to read how it goes.
  void usageError(std::string_view what);

  // The same words as the window's error box, "." and all, after the name of the
  // picture that could not be read, and for a refused picture the reason after them.
  // Every name printed, in these lines and the progress line, is quoted as the GNU
  // tools quote names (core/quoted_name.h), where it stands alone, in the message and
  // in the explanation.
  void pictureFailure(std::string_view file, const FailureText& failure);
  // The same for a page that could not be written, named by its file; none: standard
  // output.
  void pageFailure(const std::optional<std::string>& page, const FailureText& failure);
  // --verbose's line for a page written, as cp -v names a copy: "'a.bmp' -> 'a.bmp.htm'",
  // each name quoted even where it is plain; "-" is standard input, a page of none
  // standard output, and then the line goes to standard error, beside the page.
  void pageWritten(std::string_view file, const std::optional<std::string>& page);
  // A page that was written without cells, since its picture is empty or too thin for
  // the fit rule, named by the picture's file and said in one line.
  void pageWithoutCells(std::string_view file, std::int64_t width, std::int64_t height);
  // The same for a failure no file stands for.
  void failure(const FailureText& failure);
  // What failure() says of a lack of memory, said without taking any.
  void outOfMemory();

  // "done/total file", rewritten in place: only on a terminal, and only for batches of
  // more than kProgressThreshold files.
  void progress(std::size_t done, std::size_t total, std::string_view file);
  // Clears the progress line, before another line and at the end of the batch.
  void clearProgress();

  static constexpr std::size_t kProgressThreshold = 3;

private:
  // name as it is printed: quoted already, or standard output's.
  void failureLine(std::string_view name, const FailureText& failure);

  std::ostream& out_;
  std::ostream& err_;
  bool errorIsTerminal_;
  bool progressShown_ = false;  // the batch shows its progress
};

// Runs a whole run and returns its exit status. Whatever escapes it is reported through
// the one catch point (failureText) and gives 1: the converter never ends by an
// uncaught exception.
int catchAll(Console& console, const std::function<int()>& run);

}  // namespace pixtile::cli
