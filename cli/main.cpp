// pixtile-convert: the window's create button for scripts, batch work and pipelines.
//
//   arguments --parseCommandLine (command_line.h)--> page kind, page options, page
//     form (--compact), files, -o
//   each file --its source (system/file_source.h; "-": system/standard_input.h)-->
//     --samplesOf--> the grid's samples --writePage--> a PageSink for destinationOf(file)
//     (system/page_sink.h)
//   every text printed --> Console (console.h): failures, notices, with -v each page
//     written
//   a standard stream closed at start --> /dev/null in its place
//   (system/standard_streams.h); "-" as FILE or as -o then fails with its own message
//
// The pages are byte for byte those the window writes; only the samples are read from
// each file, so memory does not grow with the picture. A failure is reported in the
// window's words, from the same catch point (failureText, core/error.h), and
// for a file refused as a picture why it was refused after them; whatever else escapes
// the run is reported from there too. A page written without cells (a picture empty or
// too thin for the fit rule) is no failure, but the converter says so. A page file is
// replaced whole (system/page_file.h), or written into a stream named by -o; an
// interrupting signal removes the unfinished one (system/unfinished_files.h), and a
// file past the size limit is a full disk.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/error.h"
#include "core/language.h"
#include "core/messages.h"
#include "system/environment.h"
#include "system/file_source.h"
#include "system/page_sink.h"
#include "system/standard_input.h"
#include "system/standard_streams.h"
#include "system/unfinished_files.h"

namespace pixtile::cli {
namespace {

// "-" reads the picture from standard input: a file there is read in place; a pipe is
// spooled to a temporary file as far as the reader asks, so that it is read with the
// same checks, limits and messages as a file.
conversion::Samples samplesOf(const std::string& file, const ClosedStreams& closed) {
  if (file == kStandardStream) {
    const std::unique_ptr<ByteSource> picture = standardInputPicture(STDIN_FILENO, file, closed.input);
    return conversion::Samples::fromFile(*picture);
  }
  FileSource picture = FileSource::open(file);
  return conversion::Samples::fromFile(picture);
}

FailureText standardOutputClosed() {
  return failureText(std::make_exception_ptr(Error(std::string(standardOutputClosedMessage()))));
}

// Runs one step of a conversion and returns what its failure tells the user, if it
// fails.
template <typename Step>
std::optional<FailureText> failureOf(const Step& step) {
  try {
    step();
  } catch (...) {
    return failureText();
  }
  return std::nullopt;
}

// The whole run: the exit status 0 when every file was converted, 1 when one was not,
// 2 for a usage error.
int run(const std::vector<std::string>& arguments, const ClosedStreams& closed, Console& console) {
  CommandLine line;
  try {
    line = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    console.usageError(error.what());
    return 2;
  }
  if ((line.help || line.version) && closed.output) {
    console.failure(standardOutputClosed());
    return 1;
  }
  if (line.help) {
    console.help();
    return 0;
  }
  if (line.version) {
    console.version();
    return 0;
  }

  // An interrupted conversion leaves no unfinished page file behind.
  removeUnfinishedFilesOnSignals();
  failWritesPastTheSizeLimit();
  bool allConverted = true;
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string& file = line.files[i];
    console.progress(i, line.files.size(), file);
    const PageDestination destination = destinationOf(line, file);
    if (!destination.file && closed.output) {
      console.failure(standardOutputClosed());
      allConverted = false;
      continue;
    }
    std::optional<conversion::Samples> samples;
    if (const auto failure = failureOf([&] { samples.emplace(samplesOf(file, closed)); })) {
      console.pictureFailure(file, *failure);
      allConverted = false;
      continue;
    }
    if (const auto failure = failureOf([&] {
          PageSink page(destination);
          conversion::writePage(line.kind, *samples, line.options, page, line.form);
        })) {
      console.pageFailure(destination.file, *failure);
      allConverted = false;
      continue;
    }
    if (line.verbose) {
      console.pageWritten(file, destination.file);
    }
    if (samples->grid().columns == 0 || samples->grid().rows == 0) {
      // Written as the fit rule says, and converted; but a page that shows nothing
      // says why.
      console.pageWithoutCells(file, samples->width(), samples->height());
    }
  }
  console.clearProgress();
  return allConverted ? 0 : 1;
}

}  // namespace
}  // namespace pixtile::cli

int main(int argc, char** argv) {
  const pixtile::ClosedStreams closed = pixtile::guardStandardStreams();
  // Japanese or English by the locale and gettext's language list, as a command-line
  // tool chooses; ASCII alone for a terminal that shows no more.
  const pixtile::LocaleVariables locale = pixtile::localeVariablesOfEnvironment();
  pixtile::setLanguage(pixtile::languageOf(locale, true));
  pixtile::setAsciiOnly(pixtile::asciiOnlyOf(locale));
  pixtile::cli::Console console(std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  return pixtile::cli::catchAll(
      console, [&] { return pixtile::cli::run(std::vector<std::string>(argv + 1, argv + argc), closed, console); });
}
