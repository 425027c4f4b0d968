#include "cli/command_line.h"

#include <algorithm>

#include "core/error.h"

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
  throw UsageError(std::string(name) + " に値がありません");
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
        throw UsageError(std::string(name) + " の FILE が空です");
      }
    } else if (std::string* text = optionText(line.options, name)) {
      *text = optionValue(argument, name, arguments, i);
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
    conversion::checkPageOptions(line.kind, line.options);
  } catch (const Error& error) {
    throw UsageError(error.what());
  }
  return line;
}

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

conversion::PageDestination destinationOf(const CommandLine& line, const std::string& file) {
  if (line.output ? *line.output == kStandardStream : file == kStandardStream) {
    return {.file = std::nullopt, .named = false, .picture = file};
  }
  if (line.output) {
    return {.file = *line.output, .named = true, .picture = file};
  }
  return {.file = conversion::pagePathFor(file), .named = false, .picture = file};
}

}  // namespace pixtile::cli
