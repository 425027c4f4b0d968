// The option texts a page writes, in Shift_JIS, for both forms of page: each encoded
// once, in one order, so that a page with two texts Shift_JIS cannot hold is refused
// for the same one whichever form is written (core/code_page.h). The message names an
// option as the window's label beside its control does.
#pragma once

#include <string>

#include "conversion/page_writer.h"

namespace pixtile::conversion {

struct PageTexts {
  std::string bgColor;
  std::string opening;  // in the line that opens the picture: CELLSPACING, or FONT SIZE
  std::string cell;     // in each cell: TD HEIGHT/WIDTH, or CHAR
};

// Throws Error for a text Shift_JIS cannot hold.
PageTexts pageTextsOf(PageKind kind, const PageOptions& options);

}  // namespace pixtile::conversion
