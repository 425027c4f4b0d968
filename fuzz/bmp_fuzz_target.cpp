// The BMP loader's fuzz target. Each input becomes a file in memory, which is loaded
// every way a caller can (testing/bmp_load_check.h). A broken promise, an error other
// than the reader's and the bitmap's own, or anything the sanitizers catch aborts the
// run, which libFuzzer and the replay test report as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "testing/bmp_load_check.h"

namespace {

// One file for the whole run, rewritten for each input; a memfd keeps the disk out of
// the loop and needs no clean-up.
const std::string& inputPath(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("bmp-fuzz-input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
    std::perror("cannot write the input to a memory file");
    std::abort();
  }
  return path;
}

bool expectedOutcome(const std::string& message) {
  return message.empty() || message == "ｽﾄﾘｰﾑからの読み込みｴﾗｰ" || message == "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です" ||
         message.starts_with("画像が大きすぎます (");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string message;
  try {
    message = pixtile::testing::loadEveryWay(inputPath(data, size));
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
