// Colour: the colour of one pixel, as every picture holds it, from the BMP reader's
// output through TBitmap and the preview to the pages' colour codes.
//
// The value is 0x00BBGGRR: red in the low byte, then green, then blue, and the top
// byte zero. red(), green() and blue() read it as the pages' colour code rule does:
// red = value AND 0xFF, green = (value AND 0xFFFF) div 256, blue = (value AND 0xFFFFFF)
// div 65536. A Colour is four bytes that copy as an integer does, so pictures hold
// them in plain arrays and decoders write them at an integer's speed.
#pragma once

#include <cstdint>
#include <type_traits>

namespace pixtile {

class Colour {
public:
  // Undefined, as an integer is, so that a picture's pixels cost nothing before they
  // are written; Colour{} is black.
  Colour() = default;
  // From a value 0x00BBGGRR; a top byte is not kept.
  constexpr explicit Colour(std::uint32_t value) : value_(value & 0x00FFFFFFu) {}
  static constexpr Colour fromRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour(std::uint32_t{red} | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16);
  }

  constexpr std::uint32_t value() const { return value_; }
  constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value_ & 0xFF); }
  constexpr std::uint8_t green() const { return static_cast<std::uint8_t>((value_ & 0xFFFF) / 256); }
  constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>((value_ & 0xFFFFFF) / 65536); }

  friend constexpr bool operator==(Colour, Colour) = default;

private:
  std::uint32_t value_;
};

static_assert(sizeof(Colour) == sizeof(std::uint32_t) && std::is_trivially_copyable_v<Colour> &&
                  std::is_trivially_default_constructible_v<Colour>,
              "pictures hold colours as they would hold integers");

}  // namespace pixtile
