/*
 * Folds a code point's case by looking up its run in a sorted table. ASCII is handled directly,
 * and any other code point is found by binary search on the runs' first code points.
 */
#include "core/case_fold.h"

#include <algorithm>

namespace pixtile {

char32_t foldCase(char32_t codePoint) {
  // The letters of the names the lists hold most, without a search.
  if (codePoint < 0x80) {
    return codePoint >= U'A' && codePoint <= U'Z' ? codePoint + (U'a' - U'A') : codePoint;
  }
  // after is the first run that starts past codePoint, so only the run before it can hold it.
  const auto after = std::upper_bound(case_fold::kTable.begin(), case_fold::kTable.end(), codePoint,
                                      [](char32_t c, const case_fold::Run& run) { return c < run.first; });
  if (after == case_fold::kTable.begin()) {
    return codePoint;
  }
  const case_fold::Run& run = *(after - 1);
  // Inside a run only every stride-th code point folds. In a stride-2 run, the code point two
  // after first folds and the one after first does not.
  if (codePoint > run.last || (codePoint - run.first) % static_cast<char32_t>(run.stride) != 0) {
    return codePoint;
  }
  // delta may be negative, so it is added in 64 bits before the result is narrowed.
  return static_cast<char32_t>(static_cast<std::int64_t>(codePoint) + run.delta);
}

}  // namespace pixtile
