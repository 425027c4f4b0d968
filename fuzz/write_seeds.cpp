// Writes the fixture set into a folder, one file per fixture, as the fuzzer's seeds.
#include <filesystem>
#include <iostream>

#include "testing/bmp_fixtures.h"
#include "testing/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bmp_seed_writer FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const auto& fixture : pixtile::testing::bmpFixtures()) {
    pixtile::testing::writeFile(folder / (fixture.name + ".bmp"), fixture.bytes);
  }
  return 0;
}
