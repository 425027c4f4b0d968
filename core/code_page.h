// Conversion of texts from UTF-8 to the Japanese 8-bit code page (Shift_JIS, as
// code page 932), the encoding in which pages are written.
#pragma once

#include <string>
#include <string_view>

namespace pixtile {

// Returns the code-page bytes of a UTF-8 text. A text that is not valid UTF-8 or
// holds a character the code page lacks is refused with an Error whose message names
// the option it came from (optionName, as the user knows it: "CHAR", "BGCOLOR", ...).
std::string toShiftJis(std::string_view utf8, std::string_view optionName);

}  // namespace pixtile
