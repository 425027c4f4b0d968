#include "core/picture_error.h"

#include <utility>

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

PictureError::PictureError(Refusal refusal, std::string path, PictureSize size)
    : Error(refusalMessage(refusal, path, size), std::move(path)), refusal_(refusal), size_(size) {}

std::string PictureError::messageNaming(std::string_view shownPath) const {
  return refusalMessage(refusal_, shownPath, size_);
}

}  // namespace pixtile
