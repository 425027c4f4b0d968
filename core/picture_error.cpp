#include "core/picture_error.h"

#include "core/messages.h"

namespace pixtile {

std::string refusalMessage(Refusal refusal, std::string_view path, PictureSize size) {
  switch (refusal) {
    case Refusal::cannotOpen: return cannotOpenMessage(path);
    case Refusal::cutShort: return std::string(streamReadErrorMessage());
    case Refusal::invalid: return std::string(invalidBitmapMessage());
    case Refusal::tooLarge: return pictureTooLargeMessage(size.width, size.height < 0 ? -size.height : size.height);
  }
  return std::string(invalidBitmapMessage());
}

// path is copied, not moved, into the base: the order in which the base's two
// arguments are made is unspecified, and the message needs it first.
PictureError::PictureError(Refusal refusal, std::string path, PictureSize size)
    : Error(refusalMessage(refusal, path, size), path), refusal_(refusal), size_(size) {}

std::string PictureError::messageNaming(NameForm form) const { return refusalMessage(refusal_, form(path()), size_); }

}  // namespace pixtile
