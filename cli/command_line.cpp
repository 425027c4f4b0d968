#include "cli/command_line.h"

#include <algorithm>

#include "core/error.h"
#include "core/messages.h"

namespace pixtile::cli {
namespace {

// The page option an option name stands for, or none.
std::string* optionText(conversion::PageOptions& options, std::string_view name) {
  if (name == "--bgcolor") return &options.bgColor;
  if (name == "--cellspacing") return &options.cellSpacing;
  if (name == "--size") return &options.cellSize;
  if (name == "--font-size") return &options.fontSize;
  if (name == "--char") return &options.character;
  return nullptr;
}

// The text an option takes: after "=" in the same argument, or the next argument.
std::string optionValue(std::string_view argument, std::string_view name, const std::vector<std::string>& arguments,
                        std::size_t& i) {
  if (argument.size() > name.size()) {
    return std::string(argument.substr(name.size() + 1));
  }
  if (i + 1 < arguments.size()) {
    return arguments[++i];
  }
  throw UsageError(missingValueMessage(name));
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.files.emplace_back(argument);
      continue;
    }
    const std::string_view name = argument.substr(0, argument.find('='));
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--table") {
      line.kind = PageKind::table;
    } else if (argument == "--text") {
      line.kind = PageKind::text;
    } else if (argument == "-h" || argument == "--help") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "-o" || name == "--output") {
      line.output = optionValue(argument, name, arguments, i);
      if (line.output->empty()) {
        throw UsageError(emptyOutputMessage(name));
      }
    } else if (std::string* text = optionText(line.options, name)) {
      *text = optionValue(argument, name, arguments, i);
    } else {
      throw UsageError(unknownOptionMessage(argument));
    }
  }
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

std::string usage() {
  const conversion::PageOptions defaults;
  return helpText({.bgColor = defaults.bgColor,
                   .cellSpacing = defaults.cellSpacing,
                   .cellSize = defaults.cellSize,
                   .fontSize = defaults.fontSize,
                   .character = defaults.character});
}

PageDestination destinationOf(const CommandLine& line, const std::string& file) {
  if (line.output ? *line.output == kStandardStream : file == kStandardStream) {
    return {.file = std::nullopt, .named = false, .picture = file};
  }
  if (line.output) {
    return {.file = *line.output, .named = true, .picture = file};
  }
  return {.file = conversion::pagePathFor(file), .named = false, .picture = file};
}

}  // namespace pixtile::cli
