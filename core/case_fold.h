// A character's case folded as the window's Qt folds it (QChar::toCaseFolded: Unicode's
// simple case folding, one character for one), the same in every build, so that the
// desktop and the web page match and order names alike: by the table
// (case_fold_table.cpp) that scripts/case-fold-table makes from Qt, checked against it
// for every code point by widgets_tests.
//
//   code point --the run that holds it (kTable, by first code point)--> + delta
//
// A run takes every stride-th code point from first to last (stride 2: the capitals of
// a script that alternates capital and small letters); a code point in none folds to
// itself.
#pragma once

#include <cstdint>
#include <span>

namespace pixtile {

char32_t foldCase(char32_t codePoint);

namespace case_fold {

struct Run {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::int32_t stride;
};

// In order of first, the runs apart.
extern const std::span<const Run> kTable;

}  // namespace case_fold
}  // namespace pixtile
