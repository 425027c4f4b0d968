#include "system/memory_advice.h"

#include <sys/mman.h>

namespace pixtile {
namespace {

// A huge page on the systems the tool runs on (x86-64, and arm64 with 4 KiB pages).
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

void adviseHugePages(void* memory, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  // Whole huge pages only: the tail past the last one stays in small pages.
  static_cast<void>(::madvise(memory, bytes / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE));
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace pixtile
