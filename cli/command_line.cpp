/*
 * Turns the program's argument list into a CommandLine. Each argument is a file, the "--" marker
 * or an option found by name, and each option's action sets the page kind, a flag, the output path
 * or a page option. Help or version skips the checks that follow the loop. Otherwise there must be
 * files, an output path allows only one file, the standard stream appears at most once, and page
 * options are checked once. destinationOf then picks where each file's page goes from the parsed
 * output and the file name.
 */
#include "cli/command_line.h"

#include <algorithm>

#include "cli/options.h"
#include "core/error.h"
#include "core/messages.h"

namespace pixtile::cli {
namespace {

// The text an option takes: after "=" in the same argument, or the next argument.
std::string optionValue(std::string_view argument, std::string_view name, const std::vector<std::string>& arguments,
                        std::size_t& i) {
  // optionOf accepts a longer argument only for a long name followed by "=", so the value starts
  // one past the name: "--out=x" with name "--out" gives "x".
  if (argument.size() > name.size()) {
    return std::string(argument.substr(name.size() + 1));
  }
  if (i + 1 < arguments.size()) {
    // Moving the caller's index forward makes the loop skip the value it has just used.
    return arguments[++i];
  }
  throw UsageError(missingValueMessage(name));
}

// The option an argument is: a long name, with its value after "=" if it takes one, or
// a short name alone; null for none.
const Option* optionOf(std::string_view argument) {
  const bool isLong = argument.starts_with("--");
  const std::string_view name = isLong ? argument.substr(0, argument.find('=')) : argument;
  const Option* option = optionNamed(name);
  // The lookup uses the text before "=", so the name must match exactly in its own form. An option
  // without a value name rejects any trailing "=...".
  if (option == nullptr || (isLong ? name != option->longName : name != option->shortName) ||
      (option->valueName.empty() && name != argument)) {
    return nullptr;
  }
  return option;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-", any argument not starting with a dash, and everything after "--" are kept as
    // files.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const Option* option = optionOf(argument);
    if (option == nullptr) {
      throw UsageError(unknownOptionMessage(argument));
    }
    // The name as the user typed it, so messages and value parsing quote that form.
    const std::string_view name = argument.substr(0, argument.find('='));
    switch (option->action) {
      case Action::table: line.kind = PageKind::table; break;
      case Action::text: line.kind = PageKind::text; break;
      case Action::verbose: line.verbose = true; break;
      case Action::compact: line.form = conversion::PageForm::compact; break;
      case Action::help: line.help = true; break;
      case Action::version: line.version = true; break;
      case Action::output:
        line.output = optionValue(argument, name, arguments, i);
        if (line.output->empty()) {
          throw UsageError(emptyOutputMessage(name));
        }
        break;
      case Action::pageOption: line.options[*option->pageOption] = optionValue(argument, name, arguments, i); break;
    }
  }
  // Returning here lets "--help" or "--version" succeed with no files and without checking page
  // options.
  if (line.help || line.version) {
    return line;
  }
  if (line.files.empty()) {
    throw UsageError(std::string(missingFileMessage()));
  }
  if (line.output && line.files.size() > 1) {
    throw UsageError(std::string(outputWithManyFilesMessage()));
  }
  // Standard input holds one picture: a second "-" would read it empty.
  if (std::count(line.files.begin(), line.files.end(), kStandardStream) > 1) {
    throw UsageError(std::string(standardInputTwiceMessage()));
  }
  // Found once, before any picture is read, rather than again for every file.
  try {
    conversion::checkPageOptions(line.kind, line.options);
  } catch (const Error& error) {
    throw UsageError(error.what());
  }
  return line;
}

std::string usage() { return helpText(); }

PageDestination destinationOf(const CommandLine& line, const std::string& file) {
  // The page goes to standard output when the output is the standard stream, or when there is no
  // output and the file itself is standard input.
  if (line.output ? *line.output == kStandardStream : file == kStandardStream) {
    return {.file = std::nullopt, .named = false, .picture = file};
  }
  if (line.output) {
    return {.file = *line.output, .named = true, .picture = file};
  }
  return {.file = conversion::pagePathFor(file), .named = false, .picture = file};
}

}  // namespace pixtile::cli
