// pixtile-convert's command line: what the arguments ask for, by the options table
// (options.h), the usage text that --help shows, and where each file's page goes.
//
//   arguments --parseCommandLine--> CommandLine (page kind, page options, page form,
//                                   files, -o)
//                                   or a UsageError, before any picture is read
//   CommandLine, file --destinationOf--> the page's file, or standard output
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/page_writer.h"
#include "system/page_sink.h"

namespace pixtile::cli {

inline constexpr std::string_view kProgram = "pixtile-convert";

// As a FILE, standard input; after -o, standard output.
inline constexpr std::string_view kStandardStream = "-";

using conversion::PageKind;

struct CommandLine {
  PageKind kind = PageKind::text;
  conversion::PageOptions options;
  conversion::PageForm form = conversion::PageForm::standard;  // --compact: compact
  std::vector<std::string> files;
  std::optional<std::string> output;  // -o FILE
  bool verbose = false;               // -v: each page written is named
  bool help = false;
  bool version = false;
};

// A command line that asks for nothing the converter can do; what() says what is wrong.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name. With --help or --version nothing else is
// checked; otherwise a wrong line, an option text the chosen page cannot hold among
// them, is a UsageError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help shows: the options table's help (options.h).
std::string usage();

// Where a file's page goes; the one place that decides it: -o's FILE, or else beside
// the picture; standard output for "-o -", and for a picture read from standard input.
PageDestination destinationOf(const CommandLine& line, const std::string& file);

}  // namespace pixtile::cli
