// pixtile-convert: the window's create button for scripts and batch work.
//
//   command line --parseCommandLine--> mode, page options, files
//   each file --pictureOf--> the grid's samples --writeTablePage/TextPage--> FILE.htm
//   ("-": the picture on standard input)
//
// The pages are byte for byte those the window writes; only the samples are read from
// each file, so memory does not grow with the picture. A file refused as a picture is
// reported with the window's message and, after it, why it was refused.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/picture_sources.h"
#include "platform/core/bmp_error.h"
#include "platform/core/bmp_file.h"

namespace pixtile::cli {
namespace {

constexpr std::string_view kProgram = "pixtile-convert";

// Progress is shown only for batches longer than this.
constexpr std::size_t kProgressThreshold = 3;

enum class PageKind { table, text };

struct CommandLine {
  PageKind kind = PageKind::text;
  conversion::PageOptions options;
  std::vector<std::string> files;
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
         "\n"
         "  --table             テーブルで表示する (セルの背景色で描く)\n"
         "  --text              テキストで表示する (文字の色で描く、既定)\n"
         "  --bgcolor TEXT      BGCOLOR (既定: " + defaults.bgColor + ")\n"
         "  --cellspacing TEXT  CELLSPACING、テーブルのみ (既定: " + defaults.cellSpacing + ")\n"
         "  --size TEXT         TD HEIGHT/WIDTH、テーブルのみ (既定: " + defaults.cellSize + ")\n"
         "  --font-size TEXT    FONT SIZE、テキストのみ (既定: " + defaults.fontSize + ")\n"
         "  --char TEXT         CHAR、テキストのみ (既定: " + defaults.character + ")\n"
         "  --help              この説明を表示する\n"
         "  --version           版を表示する\n"
         "\n"
         "値のあるオプションは --name=TEXT とも書けます。\"--\" の後はすべて FILE です。\n"
         "--table と --text は後に書いた方が効きます。\n"
         "終了コード: 0 すべて変換した、1 変換できないファイルがあった、2 使い方の誤り\n";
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

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--table") {
      line.kind = PageKind::table;
    } else if (argument == "--text") {
      line.kind = PageKind::text;
    } else if (argument == "--help") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else {
      const std::size_t equals = argument.find('=');
      const std::string_view name = argument.substr(0, equals);
      std::string* text = optionText(line.options, name);
      if (text == nullptr) {
        throw UsageError("知らないオプションです: " + std::string(argument));
      }
      if (equals != std::string_view::npos) {
        *text = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        *text = argv[++i];
      } else {
        throw UsageError(std::string(name) + " に値がありません");
      }
    }
  }
  if (!line.help && !line.version && line.files.empty()) {
    throw UsageError("FILE がありません");
  }
  return line;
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
  if (file == "-") {
    return conversion::SampledPicture(BmpFile::spool(STDIN_FILENO, file));
  }
  return conversion::SampledPicture(file);
}

void convert(const std::string& file, PageKind kind, const conversion::PageOptions& options) {
  const conversion::SampledPicture picture = pictureOf(file);
  const conversion::ConversionInput input{
      .sourcePath = file, .picture = picture, .grid = picture.grid(), .options = options};
  if (kind == PageKind::table) {
    conversion::writeTablePage(input);
  } else {
    conversion::writeTextPage(input);
  }
}

int run(int argc, char** argv) {
  CommandLine line;
  try {
    line = parseCommandLine(argc, argv);
  } catch (const UsageError& error) {
    std::cerr << kProgram << ": " << error.what() << "\n" << usage();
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

  bool allConverted = true;
  Progress progress(line.files.size());
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string& file = line.files[i];
    progress.show(i, file);
    // The same words as the window's error box, which ends every message with ".", and
    // for a refused picture the reason after them.
    const auto fail = [&](std::string_view message, const std::string& reason = {}) {
      progress.clear();
      std::cerr << kProgram << ": " << file << ": " << message << "." << (reason.empty() ? "" : " ") << reason << "\n";
      allConverted = false;
    };
    try {
      convert(file, line.kind, line.options);
    } catch (const BmpError& error) {
      fail(error.what(), error.explanation());
    } catch (const std::bad_alloc&) {
      fail("メモリが足りません");
    } catch (const std::exception& error) {
      fail(error.what());
    }
  }
  return allConverted ? 0 : 1;
}

}  // namespace
}  // namespace pixtile::cli

int main(int argc, char** argv) {
  return pixtile::cli::run(argc, argv);
}
