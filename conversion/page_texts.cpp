/*
 * Encodes the three option texts a page of the given kind carries to Shift_JIS. Each text is
 * labelled with its option's shown label, and options the other kind uses are never checked.
 */
#include "conversion/page_texts.h"

#include "core/code_page.h"
#include "core/window_design.h"

namespace pixtile::conversion {
namespace {

using Option = design::PageOption;

std::string encoded(const PageOptions& options, Option option) {
  return toShiftJis(options[option], design::labelOf(option).shown());
}

}  // namespace

PageTexts pageTextsOf(PageKind kind, const PageOptions& options) {
  PageTexts texts;
  // The order of the calls decides which option a refusal names when two fail. For a table page,
  // the cell size is checked before the background colour.
  if (kind == PageKind::table) {
    texts.cell = encoded(options, Option::cellSize);
    texts.bgColor = encoded(options, Option::bgColor);
    texts.opening = encoded(options, Option::cellSpacing);
  } else {
    texts.bgColor = encoded(options, Option::bgColor);
    texts.opening = encoded(options, Option::fontSize);
    texts.cell = encoded(options, Option::character);
  }
  return texts;
}

}  // namespace pixtile::conversion
