// The BMP loader's fuzz target. Each input is read from memory (MemorySource), loaded
// every way a caller can (testing/bmp_load_check.h). A broken promise, an error other
// than the reader's and the bitmap's own, or anything the sanitizers catch aborts the
// run, which libFuzzer and the replay test report as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "testing/bmp_load_check.h"

namespace {

bool expectedOutcome(const std::string& message) {
  return message.empty() || message == "ｽﾄﾘｰﾑからの読み込みｴﾗｰ" || message == "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です" ||
         message.starts_with("画像が大きすぎます (");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string message;
  try {
    message = pixtile::testing::loadEveryWay(std::span(data, size));
  } catch (const std::logic_error& broken) {
    std::fprintf(stderr, "broken promise: %s\n", broken.what());
    std::abort();
  }
  if (!expectedOutcome(message)) {
    std::fprintf(stderr, "unexpected error: %s\n", message.c_str());
    std::abort();
  }
  return 0;
}
