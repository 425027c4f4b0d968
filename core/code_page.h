// Conversion of texts from UTF-8 to the Japanese 8-bit code page (Shift_JIS, as
// code page 932), the encoding in which pages are written. It looks each character up
// in the project's own table (cp932_table.h), so every build writes the same bytes and
// nothing is opened or loaded to convert: the first conversion of a run can fail only
// where any other can.
#pragma once

#include <string>
#include <string_view>

namespace pixtile {

// Returns the code-page bytes of a UTF-8 text. A text that is not valid UTF-8 or
// holds a character the code page lacks is refused with an Error whose message names
// the option it came from (optionName, as the user knows it: "CHAR", "BGCOLOR", ...).
std::string toShiftJis(std::string_view utf8, std::string_view optionName);

}  // namespace pixtile
