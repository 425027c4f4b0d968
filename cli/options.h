// pixtile-convert's options, written once: each option's names, the value it takes,
// what it does and its line in the help, in both languages. The parser
// (command_line.h) reads the command line by this table, and --help is made from it,
// with the page options' defaults from the window's design (core/window_design.h).
//
//   options()  --parseCommandLine-->  CommandLine
//   options()  --helpText-->          what --help shows
//
// An option with a value takes it after "=" in the same argument or as the next one;
// a short name stands alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/window_design.h"

namespace pixtile::cli {

enum class Action {
  table,       // the table page
  text,        // the text page
  pageOption,  // one of the page's option texts
  compact,     // the compact form of the page (conversion/compact_page.h)
  output,      // where the page goes
  verbose,     // name each page written
  help,
  version,
};

struct Option {
  std::string_view longName;   // "--bgcolor"
  std::string_view shortName;  // "-o"; empty for none
  std::string_view valueName;  // "TEXT", "FILE"; empty for an option that takes none
  Action action;
  std::optional<design::PageOption> pageOption;  // the text it sets, for Action::pageOption
  // Its line in the help, in both languages; a page option's default follows it. A
  // newline goes on below, under the first line's words.
  design::Words help;
};

// In the order the help tells them.
std::span<const Option> options();

// The option an argument names: its long name (before any "=") or its short name; null
// for none.
const Option* optionNamed(std::string_view name);

// What --help shows, in the language of this process.
std::string helpText();

}  // namespace pixtile::cli
