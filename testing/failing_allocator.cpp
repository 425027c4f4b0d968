/*
 * Replaces every global operator new and delete so that one thread's allocations can be counted
 * and a chosen one made to fail. An AllocationWatch writes its settings into a thread-local Watch,
 * and each new through allocate checks it: when active and not spared, it counts the request and
 * returns null on the failing-th one. The throwing forms turn that null into std::bad_alloc, and
 * the nothrow forms return it. Memory comes from malloc or aligned_alloc, so every delete form
 * releases it with free.
 */
#include "testing/failing_allocator.h"

#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>

namespace pixtile::testing {
namespace {

// Settings and counts of the current thread's watch; active is off outside a watch's lifetime.
struct Watch {
  bool active = false;
  std::size_t failing = 0;
  std::string_view sparing;
  std::size_t allocations = 0;
  std::size_t bytes = 0;
  bool failed = false;
};

// Plain data, so that reaching it never allocates, even for the first allocation of a
// new thread.
thread_local constinit Watch watch;

// Whether a function of the spared library is on the stack. The watch is off while
// the stack is looked at, since that may allocate too.
bool spared() {
  // Without a library to spare, no stack walk is made.
  if (watch.sparing.empty()) {
    return false;
  }
  // backtrace and dladdr may allocate; with the watch off those allocations go straight to malloc,
  // uncounted and without recursing into spared().
  watch.active = false;
  void* frames[64];
  // Only the innermost 64 frames are looked at.
  const int count = backtrace(frames, 64);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    Dl_info info{};
    found = dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
            std::string_view(info.dli_fname).find(watch.sparing) != std::string_view::npos;
  }
  watch.active = true;
  return found;
}

// Null when the watch fails this allocation or malloc has no memory.
void* allocate(std::size_t size, std::size_t alignment) {
  if (watch.active && !spared()) {
    ++watch.allocations;
    watch.bytes += size;
    // Counting starts at 1, so failing 0 never matches, and after the failing-th the count only
    // grows past it, so exactly one allocation fails.
    if (watch.allocations == watch.failing) {
      watch.failed = true;
      return nullptr;
    }
  }
  // A zero-byte request still gets a distinct block, since malloc(0) may return null and be taken
  // for a failure.
  size = size == 0 ? 1 : size;
  // The plain forms pass an alignment of 0, which takes this branch too.
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(size);
  }
  // aligned_alloc wants a size that is a whole number of alignments.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  void* memory = allocate(size, alignment);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

AllocationWatch::AllocationWatch(std::size_t failing, std::string_view sparing) {
  // The assignment also resets allocations, bytes and failed to zero for the new watch.
  watch = {.active = true, .failing = failing, .sparing = sparing};
}

AllocationWatch::~AllocationWatch() { watch.active = false; }

std::size_t AllocationWatch::allocations() const { return watch.allocations; }
std::size_t AllocationWatch::bytes() const { return watch.bytes; }
bool AllocationWatch::failed() const { return watch.failed; }

}  // namespace pixtile::testing

using pixtile::testing::allocate;
using pixtile::testing::allocateOrThrow;

// Alignment 0 stands for the default one that malloc gives.
void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(alignment));
}

// malloc and aligned_alloc memory alike is released with free, so every delete form is the same
// call.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
