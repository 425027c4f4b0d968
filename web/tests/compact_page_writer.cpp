// The compact page of a picture file, written by the page writer natively, for the web
// page's tests to hold the page's compact pages to: what pixtile-convert --compact
// writes, through the same road (the reader the first bytes pick, Samples::fromFile,
// writePage with PageForm::compact).
//
//   compact_page_writer table|text PICTURE PAGE [OPTION=VALUE]...
//
// OPTION is a page option's name in the window's design (bgColor, cellSpacing,
// cellSize, fontSize, character); those not given keep the design's initial text. A
// picture that is refused, or an option text that cannot be written, ends it with
// status 1 and the message on standard error.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "core/byte_sink.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "core/window_design.h"

namespace {

std::vector<std::uint8_t> bytesOf(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw pixtile::Error(std::string("cannot read ") + path);
  }
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

pixtile::conversion::PageOptions optionsOf(int count, char** given) {
  pixtile::conversion::PageOptions options;
  for (int i = 0; i < count; ++i) {
    const std::string_view text = given[i];
    const std::size_t equals = text.find('=');
    bool known = false;
    for (const pixtile::design::PageOption option : pixtile::design::kPageOptions) {
      if (equals != std::string_view::npos && text.substr(0, equals) == pixtile::design::nameOf(option)) {
        options[option] = std::string(text.substr(equals + 1));
        known = true;
      }
    }
    if (!known) {
      throw pixtile::Error("no page option " + std::string(text));
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pixtile;
  if (argc < 4 || (std::string_view(argv[1]) != "table" && std::string_view(argv[1]) != "text")) {
    std::fputs("usage: compact_page_writer table|text PICTURE PAGE [OPTION=VALUE]...\n", stderr);
    return 2;
  }
  try {
    const conversion::PageKind kind =
        std::string_view(argv[1]) == "table" ? conversion::PageKind::table : conversion::PageKind::text;
    const conversion::PageOptions options = optionsOf(argc - 4, argv + 4);
    const std::vector<std::uint8_t> bytes = bytesOf(argv[2]);
    MemorySource source(bytes);
    const conversion::Samples samples = conversion::Samples::fromFile(source);
    MemorySink page;
    conversion::writePage(kind, samples, options, page, conversion::PageForm::compact);
    std::ofstream out(argv[3], std::ios::binary);
    out << page.bytes();
    if (!out.flush()) {
      throw Error(std::string("cannot write ") + argv[3]);
    }
    return 0;
  } catch (...) {
    std::fprintf(stderr, "%s\n", failureText().message.c_str());
    return 1;
  }
}
