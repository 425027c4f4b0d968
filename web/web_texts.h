// The texts the web page shows, by key, in the language of the process
// (core/language.h): the window's own texts under its controls' names (RadioButton1,
// Button1, Memo1, ...), and those of what the page has beyond the window (the
// pickers, the page view, the copy button, the language switch) and the accessible
// names of the controls that show no text of their own.
#pragma once

#include <string>
#include <string_view>

namespace pixtile::web {

// Empty for a key the page does not have.
std::string pageText(std::string_view key);

}  // namespace pixtile::web
