/*
 * Builds a BMP refusal from its reason and facts, taking what() and path() from the message
 * catalogue and keeping both for the explanation. messageNaming reuses the same rule with another
 * path.
 */
#include "core/bmp_error.h"

#include <utility>

#include "core/messages.h"

namespace pixtile {

BmpError::BmpError(BmpReason reason, BmpFacts facts)
    : Error(bmpMessage(reason, facts), facts.path), reason_(reason), facts_(std::move(facts)) {}

std::string BmpError::explanation() const { return bmpExplanation(reason_, facts_); }

std::string BmpError::messageNaming(std::string_view shownPath) const {
  // A copy is changed, so the stored facts and what() keep the real path.
  BmpFacts shown = facts_;
  shown.path = shownPath;
  return bmpMessage(reason_, shown);
}

}  // namespace pixtile
