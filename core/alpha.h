// The alpha rule: how a pixel that is not opaque shows on a page, the same rule for
// every face (the page writer, the window's and the web page's preview), so that a
// page is a function of the picture's bytes and the options alone.
//
//   a sample's Colour and alpha (0 transparent .. 255 opaque, readers/)
//   + the page's background (the colour BGCOLOR names, css_colours.h)
//     --overBackground--> the Colour the page writes and the preview shows
//
// Per channel, in integers: (c * alpha + b * (255 - alpha) + 127) / 255, rounded to
// the nearest, so that an opaque pixel keeps its colour and a transparent one is the
// background.
#pragma once

#include <cstdint>

#include "core/colour.h"

namespace pixtile {

constexpr Colour overBackground(Colour colour, std::uint8_t alpha, Colour background) {
  const auto channel = [alpha](std::uint8_t c, std::uint8_t b) {
    return static_cast<std::uint8_t>((unsigned{c} * alpha + unsigned{b} * (255u - alpha) + 127u) / 255u);
  };
  return Colour::fromRgb(channel(colour.red(), background.red()), channel(colour.green(), background.green()),
                         channel(colour.blue(), background.blue()));
}

}  // namespace pixtile
