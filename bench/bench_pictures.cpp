// bench_pictures NAME OUT: writes one of the benchmarks' pictures (bench/large_pictures.h)
// at OUT, for the scripts that time whole runs of the tools, so that every BMP file a
// benchmark reads is made by the one writer the tests use.
#include <iostream>
#include <string_view>
#include <variant>

#include "bench/large_pictures.h"

namespace {

using pixtile::bench::ClaimingFile;
using pixtile::bench::Picture;

struct Named {
  std::string_view name;
  std::variant<Picture, ClaimingFile> what;
};

constexpr Named kNamed[] = {
    {"rgb24", Picture::rgb24},
    {"palette8", Picture::palette8},
    {"rle8", Picture::rle8},
    {"rgb24-12000x8000", Picture::rgb24Huge},
    {"palette8-16384x16384", Picture::palette8AtLimit},
    {"rle8-wide", ClaimingFile::rle8Wide},
    {"bit1-wide", ClaimingFile::bit1Wide},
    {"rle8-end", ClaimingFile::rle8End},
    {"rle8-jumps", ClaimingFile::rle8Jumps},
    {"rle8-tallest", ClaimingFile::rle8Tallest},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    for (const Named& named : kNamed) {
      if (named.name == argv[1]) {
        if (const auto* picture = std::get_if<Picture>(&named.what)) {
          pixtile::bench::writeLargePicture(*picture, argv[2]);
        } else {
          pixtile::bench::writeClaimingFile(std::get<ClaimingFile>(named.what), argv[2]);
        }
        return 0;
      }
    }
  }
  std::cerr << "usage: bench_pictures NAME OUT\nNAME is one of:";
  for (const Named& named : kNamed) {
    std::cerr << ' ' << named.name;
  }
  std::cerr << '\n';
  return 2;
}
