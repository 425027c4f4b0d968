// The order in which the window's lists show names, the desktop's and the web page's
// alike: without regard to case, then with it, as Qt compares them
// (QString::compare, Qt::CaseInsensitive, then Qt::CaseSensitive).
//
//   without case  unit by unit, each folded (case_fold.h); the second unit of a
//                 surrogate pair stands for its whole character, folded
//   with case     unit by unit
//   either        a name that is the start of another comes first
#pragma once

#include <string_view>

namespace pixtile {

// Below, at or above 0 as a comes before b, with it or after it; 0 only for the same
// name.
int compareNames(std::u16string_view a, std::u16string_view b);

}  // namespace pixtile
