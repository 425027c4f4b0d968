// A set of small BMP files, one of every kind the reader decodes, each with the colours
// it must give, and the alphas of those with an alpha mask. The tests check them, cut them and flip their bytes; the
// fuzzer starts from them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pixtile::testing {

struct BmpFixture {
  std::string name;
  std::string bytes;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;  // rows top to bottom, colours 0x00BBGGRR
  std::vector<std::uint8_t> alphas;   // the same, of a picture with an alpha mask; empty: opaque
};

const std::vector<BmpFixture>& bmpFixtures();

// Test failures name a fixture rather than dump its bytes.
void PrintTo(const BmpFixture& fixture, std::ostream* out);

}  // namespace pixtile::testing
