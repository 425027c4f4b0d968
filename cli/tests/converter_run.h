// Running the built pixtile-convert as a user would: in a folder, with arguments,
// its output captured, and its exit status and peak memory reported.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixtile::cli {

struct ConverterRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
  long peakKib = 0;  // the process's peak resident size
};

enum class ErrorOutput { pipe, terminal };

// The locale's variables a run sees, over the test's own: by default a Japanese user's,
// the locale the tool's own words are pinned in; the others are cleared.
using Locale = std::map<std::string, std::string>;
Locale localeOf(const std::string& lang, const std::string& lcAll = {});
inline const Locale kJapanese = localeOf("ja_JP.UTF-8");

// Runs the converter in folder and waits for it. With ErrorOutput::terminal its
// standard error is a pseudo-terminal, read the same way. With standardInput the bytes
// of that file come on its standard input through a pipe, as from another program.
ConverterRun runConverter(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                          ErrorOutput errorOutput = ErrorOutput::pipe,
                          const std::optional<std::filesystem::path>& standardInput = std::nullopt,
                          const Locale& locale = kJapanese);

}  // namespace pixtile::cli
