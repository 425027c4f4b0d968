// The options table is the whole command line: the help names every option the parser
// takes, the ASCII-only help keeps to ASCII, and both manual pages (English and
// Japanese) head an item with each option and with no other.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "cli/command_line.h"
#include "cli/options.h"
#include "core/language.h"

namespace pixtile::cli {
namespace {

std::set<std::string> parsersNames() {
  std::set<std::string> names;
  for (const Option& option : options()) {
    names.emplace(option.longName);
    if (!option.shortName.empty()) {
      names.emplace(option.shortName);
    }
  }
  return names;
}

TEST(OptionsTest, TheHelpNamesEveryOptionInBothLanguages) {
  for (const Language language : {Language::japanese, Language::english}) {
    setLanguage(language);
    const std::string help = usage();
    for (const Option& option : options()) {
      EXPECT_NE(help.find("  " + std::string(option.shortName.empty() ? option.longName : option.shortName)),
                std::string::npos)
          << option.longName;
      EXPECT_NE(help.find(option.longName), std::string::npos) << option.longName;
      // The parser takes what the help names.
      const std::string argument(option.longName);
      if (option.valueName.empty()) {
        EXPECT_NO_THROW(parseCommandLine({argument, "a.bmp"})) << argument;
      } else {
        EXPECT_NO_THROW(parseCommandLine({argument + "=x", "a.bmp"})) << argument;
      }
    }
  }
  setLanguage(Language::japanese);
}

TEST(OptionsTest, AsciiOnlyHelpKeepsToAscii) {
  setLanguage(Language::english);
  setAsciiOnly(true);
  const std::string help = usage();
  setAsciiOnly(false);
  setLanguage(Language::japanese);
  EXPECT_NE(help.find("(default: U+25CF BLACK CIRCLE)"), std::string::npos);
  for (const char c : help) {
    EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << help;
  }
}

// A line of a manual page as it shows: its escaped hyphens as hyphens, its font
// changes gone.
std::string asShown(const std::string& line) {
  std::string shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "\\-") == 0) {
      shown += '-';
      ++i;
    } else if (line.compare(i, 2, "\\f") == 0 && i + 2 < line.size()) {
      i += 2;
    } else {
      shown += line[i];
    }
  }
  return shown;
}

bool isNameLetter(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// The options a text names: "-x" or "--name", each at the start of a word.
std::set<std::string> optionsIn(const std::string& text) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' || (i > 0 && (isNameLetter(text[i - 1]) || (text[i - 1] >= '0' && text[i - 1] <= '9')))) {
      continue;
    }
    std::size_t end = i + (text.compare(i, 2, "--") == 0 ? 2 : 1);
    if (end >= text.size() || text[end] < 'a' || text[end] > 'z') {
      i = end - 1;
      continue;
    }
    while (end < text.size() && isNameLetter(text[end])) {
      ++end;
    }
    names.insert(text.substr(i, end - i));
    i = end - 1;
  }
  return names;
}

// The options the items of a manual page's OPTIONS section are headed with: the line
// after each .TP.
std::set<std::string> manualsOptions(const std::string& path, const std::string& section) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  std::set<std::string> names;
  bool inOptions = false;
  bool heading = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(".SH")) {
      inOptions = line == ".SH " + section;
    } else if (inOptions && line == ".TP") {
      heading = true;
    } else if (heading) {
      heading = false;
      names.merge(optionsIn(asShown(line)));
    }
  }
  return names;
}

TEST(OptionsTest, BothManualPagesHeadAnItemWithEveryOptionTheParserTakes) {
  const std::pair<const char*, const char*> manuals[] = {
      {PIXTILE_SOURCE_DIR "/man/pixtile-convert.1.in", "OPTIONS"},
      {PIXTILE_SOURCE_DIR "/man/ja/pixtile-convert.1.in", "オプション"},
  };
  for (const auto& [path, section] : manuals) {
    EXPECT_EQ(manualsOptions(path, section), parsersNames()) << path;
  }
}

}  // namespace
}  // namespace pixtile::cli
