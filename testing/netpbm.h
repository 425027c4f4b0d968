// Pictures in Netpbm's formats, as the independent decoders the readers' tests compare
// with write them (djpeg, dwebp, giftopnm, pngtopam, and Pillow through a PAM), and as
// the tools that make the tests' pictures read them.
//
//   P4 (a mask: a set bit black), P5 (grey), P6 (RGB), P7 (PAM: GRAYSCALE, RGB, and
//   either with _ALPHA) --parseNetpbm--> NetpbmPicture, 8 bits a channel: a maxval of
//   65535 cut to its top byte, a smaller one scaled to 255 (each exact for maxvals
//   2^n - 1)
//   NetpbmPicture --ppm, pam--> the bytes of a P6 or a P7 RGB_ALPHA at maxval 255, or
//   with 16-bit channels (ppm16, pam16)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour.h"

namespace pixtile::testing {

struct NetpbmPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Colour> colours;       // row by row
  std::vector<std::uint8_t> alphas;  // 255 where the file has none
};

// Throws std::runtime_error for anything else, a file cut short among it.
NetpbmPicture parseNetpbm(std::string_view bytes);

std::string ppm(const NetpbmPicture& picture);
std::string pam(const NetpbmPicture& picture);

// A picture with 16-bit channels, for the decoders that must cut them to their top
// byte: each channel's value as given, row by row, red, green, blue (and alpha).
struct Netpbm16 {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool alpha = false;
  std::vector<std::uint16_t> channels;
};
std::string netpbm16(const Netpbm16& picture);

}  // namespace pixtile::testing
