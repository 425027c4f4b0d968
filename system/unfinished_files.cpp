/*
 * Keeps a fixed table of lock-free atomic pointers to files being written, so that a handler for
 * interrupting signals can unlink each named file and then let the signal end the process.
 * noteUnfinished claims an empty slot by compare-exchange, forgetUnfinished clears only the slot
 * holding the same pointer, and a note that finds all eight slots taken is silently dropped.
 */
#include "system/unfinished_files.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

namespace pixtile {
namespace {

constexpr std::size_t kUnfinishedEntries = 8;
std::atomic<const UnfinishedFile*> unfinishedFiles[kUnfinishedEntries];
static_assert(std::atomic<const UnfinishedFile*>::is_always_lock_free, "a signal handler reads the entries");

void endInterruptedConversion(int signal) {
  removeUnfinishedFiles();
  // SA_RESETHAND has already restored the default action, and the signal stays blocked while this
  // handler runs, so the raised signal ends the process only after the handler returns.
  std::raise(signal);  // handled by the default action once this handler returns
}

}  // namespace

void noteUnfinished(const UnfinishedFile* file) noexcept {
  for (auto& entry : unfinishedFiles) {
    const UnfinishedFile* free = nullptr;
    if (entry.compare_exchange_strong(free, file)) {
      return;
    }
  }
}

void forgetUnfinished(const UnfinishedFile* file) noexcept {
  for (auto& entry : unfinishedFiles) {
    const UnfinishedFile* expected = file;
    if (entry.compare_exchange_strong(expected, nullptr)) {
      return;
    }
  }
}

void removeUnfinishedFiles() noexcept {
  for (auto& entry : unfinishedFiles) {
    if (const UnfinishedFile* file = entry.load()) {
      ::unlinkat(file->folder, file->name, 0);
    }
  }
}

void removeUnfinishedFilesOnSignals() noexcept {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    // A signal whose action cannot be read, or that is ignored, keeps its action.
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) {
      continue;
    }
    action.sa_handler = endInterruptedConversion;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(signal, &action, nullptr);
  }
}

void failWritesPastTheSizeLimit() noexcept { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace pixtile
