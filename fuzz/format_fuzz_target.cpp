// The fuzz target of one picture format's reader, built once a format: the build names
// its opener (PIXTILE_FUZZ_OPENER: openJpeg, openPng, openGif, openWebp). Each input is
// a file in memory, read every way a caller can (testing/picture_read_check.h), under
// limits small enough that no input makes the fuzzer run out of memory. A broken
// promise, or anything the sanitizers catch, aborts the run, which libFuzzer and the
// replay test report as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "readers/gif_picture.h"
#include "readers/jpeg_picture.h"
#include "readers/png_picture.h"
#include "readers/webp_picture.h"
#include "testing/picture_read_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr pixtile::BmpLimits kLimits{.rowBytes = 1 << 20, .pictureBytes = 1 << 26};
  try {
    pixtile::testing::readEveryWay(std::string_view(reinterpret_cast<const char*>(data), size), kLimits,
                                   pixtile::PIXTILE_FUZZ_OPENER);
  } catch (const std::logic_error& broken) {
    std::fprintf(stderr, "broken promise: %s\n", broken.what());
    std::abort();
  }
  return 0;
}
