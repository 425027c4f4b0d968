/*
 * Tests the alpha compositing of one colour over a background and the reading of CSS colour names
 * and hex codes. Each case table is checked row by row, and a failing row prints its inputs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/alpha.h"
#include "core/css_colours.h"

namespace pixtile {
namespace {

// One compositing case: the colour and background are 0x00BBGGRR values, and alpha is held as an
// int before the cast to uint8.
struct Blend {
  std::uint32_t colour;
  int alpha;
  std::uint32_t background;
  std::uint32_t shown;
};

TEST(AlphaTest, CompositesEachChannelRoundedToTheNearest) {
  const Blend blends[] = {
      {0x123456, 255, 0xFFFFFF, 0x123456},  // opaque: the colour itself
      {0x123456, 0, 0xABCDEF, 0xABCDEF},    // transparent: the background
      {0x0000FF, 128, 0x000000, 0x000080},  // (255 * 128 + 127) / 255 = 128
      {0x0000FF, 1, 0x000000, 0x000001},    // (255 + 127) / 255 = 1
      {0x000001, 128, 0x000000, 0x000001},  // (128 + 127) / 255 = 1: rounded, not cut
      {0x000001, 127, 0x000000, 0x000000},  // (127 + 127) / 255 = 0
      {0x00FF00, 51, 0xFF0000, 0xCC3300},   // each channel on its own: blue 204, green 51
  };
  for (const Blend& blend : blends) {
    EXPECT_EQ(overBackground(Colour(blend.colour), static_cast<std::uint8_t>(blend.alpha), Colour(blend.background)),
              Colour(blend.shown))
        << std::hex << blend.colour << " at " << std::dec << blend.alpha << " over " << std::hex << blend.background;
  }
}

// With red 255 over blue 255, red comes out as alpha itself and blue as 255 - alpha. For alpha 51:
// (13005 + 127) / 255 = 51 red and (52020 + 127) / 255 = 204 blue.
TEST(AlphaTest, EveryAlphaLiesBetweenTheColourAndTheBackground) {
  for (int alpha = 0; alpha <= 255; ++alpha) {
    const Colour shown = overBackground(Colour(0x0000FF), static_cast<std::uint8_t>(alpha), Colour(0xFF0000));
    EXPECT_EQ(shown.red(), (255 * alpha + 127) / 255);
    EXPECT_EQ(shown.blue(), (255 * (255 - alpha) + 127) / 255);
  }
}

struct Named {
  std::string text;
  std::uint32_t colour;  // 0x00BBGGRR
};

// Hex is read as #RRGGBB but stored with red in the lowest byte, so "#FF8000" gives 0x0080FF.
// Mixed-case digits and names are accepted.
TEST(CssColoursTest, BackgroundIsTheNamedOrHexColourWhateverTheCase) {
  const Named backgrounds[] = {
      {"BLACK", 0x000000},
      {"white", 0xFFFFFF},
      {"Red", 0x0000FF},
      {"rebeccapurple", 0x993366},
      {"GRAY", 0x808080},
      {"grey", 0x808080},
      {"LightGoldenrodYellow", 0xD2FAFA},
      {"#FF8000", 0x0080FF},
      {"#ff8000", 0x0080FF},
      {"#00aAfF", 0xFFAA00},
      {"SNOW", 0xFAFAFF},
      {"KHAKI", 0x8CE6F0},
  };
  for (const Named& named : backgrounds) {
    EXPECT_EQ(backgroundColour(named.text), Colour(named.colour)) << named.text;
  }
}

// Surrounding blanks are not trimmed, and three-digit, nine-digit or unprefixed hex is refused. So
// are non-hex digits, a sign and near-miss names. Both calls refuse them alike: black, and no
// named colour.
TEST(CssColoursTest, TextThatNamesNoColourIsBlack) {
  for (const std::string text : {"", "transparent", "chucknorris", " white", "white ", "#FFF", "#FF80001", "FF8000",
                                 "#GG0000", "#+F0000", "whitesmokey", "lightgoldenrodyellowish"}) {
    EXPECT_EQ(backgroundColour(text), Colour(0)) << '"' << text << '"';
    EXPECT_EQ(cssNamedColour(text), std::nullopt) << '"' << text << '"';
  }
}

// Each of these upper-case names has to resolve to some colour.
TEST(CssColoursTest, EveryWindowColourIsNamed) {
  for (const char* name : {"BLACK", "BLUE", "BROWN", "CORAL", "CYAN", "GOLD", "GRAY", "GREEN", "KHAKI", "ORANGE",
                           "ORCHID", "PINK", "PLUM", "PURPLE", "RED", "SNOW", "VIOLET", "WHITE", "YELLOW"}) {
    EXPECT_NE(cssNamedColour(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace pixtile
