// How a picture is meant to stand, as EXIF's orientation tag (exif_orientation.h) says,
// and how a point of the picture as it stands maps onto the picture as it is stored.
//
//   stored W x H --Orientation--> shown W' x H' (W' = H and H' = W when the tag
//   transposes it: 5 to 8)
//   shown (x', y') --storedX, storedY--> the stored pixel shown there
//
// The values are the tag's own, as a phone writes them:
//   1 as stored            2 mirrored left to right   3 turned half round
//   4 mirrored top to bottom  5 mirrored along the top-left diagonal (transposed)
//   6 turned a quarter clockwise  7 mirrored along the other diagonal (transversed)
//   8 turned a quarter anticlockwise
#pragma once

#include <cstdint>

namespace pixtile {

enum class Orientation : std::uint8_t {
  normal = 1,
  mirrored = 2,
  halfTurn = 3,
  flipped = 4,
  transposed = 5,
  quarterClockwise = 6,
  transversed = 7,
  quarterAnticlockwise = 8,
};

// How one orientation takes a stored picture to the one shown: the shown picture's
// column x' and row y' come from stored column a and row b, with a = y' and b = x'
// when it transposes and a = x', b = y' when not, each counted from the far side when
// that side is mirrored.
struct OrientationMap {
  bool transposes = false;
  bool mirrorsX = false;  // the stored picture's columns count from its right
  bool mirrorsY = false;  // its rows count from its bottom

  static constexpr OrientationMap of(Orientation orientation) {
    switch (orientation) {
      case Orientation::normal: return {false, false, false};
      case Orientation::mirrored: return {false, true, false};
      case Orientation::halfTurn: return {false, true, true};
      case Orientation::flipped: return {false, false, true};
      case Orientation::transposed: return {true, false, false};
      case Orientation::quarterClockwise: return {true, false, true};
      case Orientation::transversed: return {true, true, true};
      case Orientation::quarterAnticlockwise: return {true, true, false};
    }
    return {};
  }
};

}  // namespace pixtile
