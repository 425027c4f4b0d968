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

// The same with standard input on the test's descriptor inputFd (-1: /dev/null) and
// variables added to the environment over a Japanese user's locale.
ConverterRun runConverterOn(const std::filesystem::path& folder, const std::vector<std::string>& arguments, int inputFd,
                            const std::map<std::string, std::string>& variables = {},
                            ErrorOutput errorOutput = ErrorOutput::pipe);

// Any command run so, argv[0] found on PATH: a shell that starts the converter with a
// standard stream closed, say (the converter is $0 of `sh -c`).
ConverterRun runCommand(const std::filesystem::path& folder, const std::vector<std::string>& argv, int inputFd,
                        const std::map<std::string, std::string>& variables, ErrorOutput errorOutput);

}  // namespace pixtile::cli
