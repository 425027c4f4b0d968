// Running out of memory on purpose. A test program linked with this replaces the
// global operator new and delete (all their forms) with ones that can be told to fail:
//
//   AllocationWatch watch(3);   // the 3rd allocation from here throws std::bad_alloc
//   ... code under test ...
//   watch.failed(), watch.allocations(), watch.bytes()
//
// Only the thread that made the watch is watched and only while it lives, so that a
// library's own threads never fail; the allocations of other threads, and all before
// and after, are served by malloc as usual. Memory that a library takes with malloc
// directly is neither counted nor failed, and a watch can spare the allocations made
// inside one library: Qt's widgets, which are not built to survive a failed
// allocation of their own bookkeeping (Qt is not exception safe).
#pragma once

#include <cstddef>
#include <string_view>

namespace pixtile::testing {

class AllocationWatch {
public:
  // Counts the thread's allocations from now on; the failing-th of them (from 1), and
  // only that one, throws std::bad_alloc (returns null for the nothrow forms). With
  // failing 0 none fails. An allocation made while a function of the library whose
  // file name contains `sparing` is running (as "libQt6Widgets") is neither counted
  // nor failed. One watch at a time; sparing must outlive it.
  explicit AllocationWatch(std::size_t failing = 0, std::string_view sparing = {});
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;

  // Allocations asked for so far, the failed one included, and their bytes.
  std::size_t allocations() const;
  std::size_t bytes() const;
  // Whether the chosen allocation came and failed.
  bool failed() const;
};

}  // namespace pixtile::testing
