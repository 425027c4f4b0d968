// The colour a page's BGCOLOR names, for the alpha rule (alpha.h): what a pixel that is
// not opaque is shown over.
//
//   BGCOLOR's text --backgroundColour--> "#RRGGBB" (hexadecimal digits), or one of the
//                                        148 colour names of CSS, the table in
//                                        css_colours.cpp: its colour
//                                        anything else: black
//
// Both are matched without regard to ASCII case ("White", "#ffcc00"), and the text is
// taken whole, as typed: nothing is trimmed, and a text that names no colour this way
// is black, whatever a browser makes of it.
#pragma once

#include <optional>
#include <string_view>

#include "core/colour.h"

namespace pixtile {

// The colour of one of CSS's colour names ("rebeccapurple", "grey" and "gray" both), in
// any case; none for any other text.
std::optional<Colour> cssNamedColour(std::string_view name);

// The colour BGCOLOR's text names: "#RRGGBB" or a CSS colour name, black otherwise.
Colour backgroundColour(std::string_view bgColor);

}  // namespace pixtile
