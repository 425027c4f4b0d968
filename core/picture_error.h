// A picture that a reader refused, whatever its format.
//
//   a reader's check fails --its own error, derived from PictureError--> what(): one of
//                            the catalogue's four messages, chosen by the Refusal
//                          --explanation()--> the reason in the reader's own words
//
// A user sees the same message for every refusal of a kind, from every reader (the
// window's error box shows what users of the tool know); the explanation says which
// format, what in it was not read, and how to save it so that it is. Each reader
// derives its error from this one and words its own reasons (bmp/bmp_error.h; the
// system's refusals of a file it cannot open or read, system/source_error.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace pixtile {

enum class Refusal {
  cannotOpen,  // cannotOpenMessage: the file cannot be opened to be read, or is no file
  cutShort,    // streamReadErrorMessage: the bytes end before the picture does
  invalid,     // invalidBitmapMessage: no picture that the reader knows
  tooLarge,    // pictureTooLargeMessage: past the readers' limits (bmp/bmp_limits.h)
};

// The size a picture too large declares (a negative height counts by its magnitude).
struct PictureSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

class PictureError : public Error {
public:
  // path: the file that cannot be opened, which the message names.
  PictureError(Refusal refusal, std::string path, PictureSize size = {});

  Refusal refusal() const noexcept { return refusal_; }
  std::string messageNaming(NameForm form) const override;

private:
  Refusal refusal_;
  PictureSize size_;
};

// The catalogue's message for a refusal.
std::string refusalMessage(Refusal refusal, std::string_view path, PictureSize size);

}  // namespace pixtile
