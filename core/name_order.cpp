#include "core/name_order.h"

#include <algorithm>

#include "core/case_fold.h"

namespace pixtile {
namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The unit folded, or for the second unit of a pair the pair's character folded;
// previous is the unit before it (0 at the start) and becomes this one.
char32_t foldedAt(char16_t unit, char32_t& previous) {
  char32_t character = unit;
  if (isLowSurrogate(unit) && isHighSurrogate(previous)) {
    character = 0x10000 + ((previous - 0xD800) << 10) + (unit - 0xDC00);
  }
  previous = unit;
  return foldCase(character);
}

int byLength(std::size_t a, std::size_t b) { return a == b ? 0 : a < b ? -1 : 1; }

}  // namespace

int compareNames(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  char32_t previousA = 0;
  char32_t previousB = 0;
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t foldedA = foldedAt(a[i], previousA);
    const char32_t foldedB = foldedAt(b[i], previousB);
    if (foldedA != foldedB) {
      return foldedA < foldedB ? -1 : 1;
    }
  }
  if (const int folded = byLength(a.size(), b.size()); folded != 0) {
    return folded;
  }
  const int exact = a.compare(b);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

}  // namespace pixtile
