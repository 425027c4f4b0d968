// pixtile-convert: the window's create button for scripts, batch work and pipelines.
//
//   command line --parseCommandLine--> mode, page options, files, -o
//   each file --pictureOf--> the grid's samples --writePage--> destinationOf(file)
//   ("-": the picture on standard input)
//
// The pages are byte for byte those the window writes; only the samples are read from
// each file, so memory does not grow with the picture. A failure is reported in the
// window's words, from the same catch point (failureText, core/error.h), and
// for a file refused as a picture why it was refused after them. A page file is
// replaced whole (core/text_file.h); an interrupting signal removes the
// unfinished one.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/picture_sources.h"
#include "bmp/bmp_file.h"
#include "core/error.h"
#include "core/text_file.h"

namespace pixtile::cli {
namespace {

constexpr std::string_view kProgram = "pixtile-convert";

// As a FILE, standard input; after -o, standard output.
constexpr std::string_view kStandardStream = "-";
// How a message names standard output.
constexpr std::string_view kStandardOutputName = "標準出力";

// Progress is shown only for batches longer than this.
constexpr std::size_t kProgressThreshold = 3;

enum class PageKind { table, text };

struct CommandLine {
  PageKind kind = PageKind::text;
  conversion::PageOptions options;
  std::vector<std::string> files;
  std::optional<std::string> output;  // -o FILE
  bool help = false;
  bool version = false;
};

class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string usage() {
  const conversion::PageOptions defaults;
  return "使い方: pixtile-convert [--table | --text] [オプション...] FILE...\n"
         "BMP ファイルを、画像ファイルを使わずに絵を見せる HTML ページに変換します。\n"
         "ページは FILE の名前に \".htm\" を付けた名前で同じフォルダーに書きます\n"
         "(SAMPLE.BMP なら SAMPLE.BMP.htm)。縦横 80 ピクセルを超える絵は縮小します。\n"
         "FILE が \"-\" なら絵は標準入力から読み、ページは標準出力に書きます。\n"
         "ページは Shift_JIS で書き、1 行目でそう宣言します。\n"
         "\n"
         "  --table             テーブルで表示する (セルの背景色で描く)\n"
         "  --text              テキストで表示する (文字の色で描く、既定)\n"
         "  --bgcolor TEXT      BGCOLOR (既定: " + defaults.bgColor + ")\n"
         "  --cellspacing TEXT  CELLSPACING、テーブルのみ (既定: " + defaults.cellSpacing + ")\n"
         "  --size TEXT         TD HEIGHT/WIDTH、テーブルのみ (既定: " + defaults.cellSize + ")\n"
         "  --font-size TEXT    FONT SIZE、テキストのみ (既定: " + defaults.fontSize + ")\n"
         "  --char TEXT         CHAR、テキストのみ (既定: " + defaults.character + ")\n"
         "  -o, --output FILE   ページを FILE に書く (\"-\" なら標準出力)。\n"
         "                      変換する FILE が一つのときだけ使える\n"
         "  -h, --help          この説明を表示する\n"
         "  --version           版を表示する\n"
         "\n"
         "値のあるオプションは --name=TEXT とも書けます。\"--\" の後はすべて FILE です。\n"
         "--table と --text は後に書いた方が効きます。\n"
         "ページは書き終えてから前のページと置き換えます。変換に失敗しても、途中で止めても、\n"
         "前のページはそのまま残ります。\n"
         "終了コード: 0 すべて変換した、1 変換できないファイルがあった、\n"
         "2 使い方の誤り (ページに書けない文字のオプションも)\n";
}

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
std::string optionValue(std::string_view argument, std::string_view name, int argc, char** argv, int& i) {
  if (argument.size() > name.size()) {
    return std::string(argument.substr(name.size() + 1));
  }
  if (i + 1 < argc) {
    return argv[++i];
  }
  throw UsageError(std::string(name) + " に値がありません");
}

void checkPageOptions(PageKind kind, const conversion::PageOptions& options) {
  if (kind == PageKind::table) {
    conversion::checkTablePageOptions(options);
  } else {
    conversion::checkTextPageOptions(options);
  }
}

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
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
      line.output = optionValue(argument, name, argc, argv, i);
      if (line.output->empty()) {
        throw UsageError(std::string(name) + " の FILE が空です");
      }
    } else if (std::string* text = optionText(line.options, name)) {
      *text = optionValue(argument, name, argc, argv, i);
    } else {
      throw UsageError("知らないオプションです: " + std::string(argument));
    }
  }
  if (line.help || line.version) {
    return line;
  }
  if (line.files.empty()) {
    throw UsageError("FILE がありません");
  }
  if (line.output && line.files.size() > 1) {
    throw UsageError("-o (--output) は FILE が一つのときだけ使えます");
  }
  // Standard input holds one picture: a second "-" would read it empty.
  if (std::count(line.files.begin(), line.files.end(), kStandardStream) > 1) {
    throw UsageError("\"-\" (標準入力) は一度しか使えません");
  }
  // Found once, before any picture is read, rather than again for every file.
  try {
    checkPageOptions(line.kind, line.options);
  } catch (const Error& error) {
    throw UsageError(error.what());
  }
  return line;
}

// Where a file's page goes; the one place that decides it: -o's FILE, or else beside
// the picture; standard output for "-o -", and for a picture read from standard input.
conversion::PageDestination destinationOf(const CommandLine& line, const std::string& file) {
  if (line.output ? *line.output == kStandardStream : file == kStandardStream) {
    return {.file = std::nullopt};
  }
  return {.file = line.output.value_or(conversion::pagePathFor(file))};
}

// One line on a terminal, "done/total file", rewritten in place and cleared at the end.
class Progress {
public:
  explicit Progress(std::size_t total)
      : total_(total), shown_(total > kProgressThreshold && isatty(STDERR_FILENO) == 1) {}
  ~Progress() { clear(); }

  void show(std::size_t done, const std::string& file) {
    if (shown_) {
      std::cerr << "\r\033[K" << done << "/" << total_ << " " << file << std::flush;
    }
  }
  void clear() {
    if (shown_) {
      std::cerr << "\r\033[K" << std::flush;
    }
  }

private:
  std::size_t total_;
  bool shown_;
};

// "-" reads the picture from standard input, which may be a pipe: it is spooled to a
// temporary file, so that it is read with the same limits and messages as a file.
conversion::SampledPicture pictureOf(const std::string& file) {
  if (file == kStandardStream) {
    return conversion::SampledPicture(BmpFile::spool(STDIN_FILENO, file));
  }
  return conversion::SampledPicture(file);
}

void writePage(PageKind kind, const conversion::ConversionInput& input, const conversion::PageDestination& destination) {
  if (kind == PageKind::table) {
    conversion::writeTablePage(input, destination);
  } else {
    conversion::writeTextPage(input, destination);
  }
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

// An interrupted conversion leaves no unfinished page file behind: the handler removes
// it and ends the process as the signal would have, so that the caller sees the signal.
void endInterruptedConversion(int signal) {
  TextFileWriter::removeUnfinishedFiles();
  raise(signal);  // handled by the default action once this handler returns
}

void removeUnfinishedPagesOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) {
      continue;
    }
    action.sa_handler = endInterruptedConversion;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

int run(int argc, char** argv) {
  CommandLine line;
  try {
    line = parseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "\n"
              << "使い方は \"" << kProgram << " --help\" で表示します。\n";
    return 2;
  }
  if (line.help) {
    std::cout << usage();
    return 0;
  }
  if (line.version) {
    std::cout << kProgram << " " << PIXTILE_VERSION << "\n";
    return 0;
  }

  removeUnfinishedPagesOnSignals();
  bool allConverted = true;
  Progress progress(line.files.size());
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string& file = line.files[i];
    progress.show(i, file);
    // The same words as the window's error box, "." and all, after the name of the
    // file that could not be read or written, and for a refused picture the reason
    // after them.
    const auto fail = [&](std::string_view name, const FailureText& failure) {
      progress.clear();
      std::cerr << kProgram << ": " << name << ": " << failure.message
                << (failure.explanation.empty() ? "" : " ") << failure.explanation << "\n";
      allConverted = false;
    };
    std::optional<conversion::SampledPicture> picture;
    if (const auto failure = failureOf([&] { picture.emplace(pictureOf(file)); })) {
      fail(file, *failure);
      continue;
    }
    const conversion::ConversionInput input{
        .sourcePath = file, .picture = *picture, .grid = picture->grid(), .options = line.options};
    const conversion::PageDestination destination = destinationOf(line, file);
    if (const auto failure = failureOf([&] { writePage(line.kind, input, destination); })) {
      fail(destination.file ? std::string_view(*destination.file) : kStandardOutputName, *failure);
    }
  }
  return allConverted ? 0 : 1;
}

}  // namespace
}  // namespace pixtile::cli

int main(int argc, char** argv) {
  return pixtile::cli::run(argc, argv);
}
