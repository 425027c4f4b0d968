// Texts narrowed to fit the room a control gives them. The window's controls were
// measured in the window's own font; a stand-in for it (IPA P Gothic) draws Latin
// letters wider, which would cut a text off at the control's edge. Its letters are
// narrowed instead until it fits, and the layout stays as it is.
#pragma once

#include <QFont>
#include <QString>

namespace pixtile {

// The font with its letters narrowed (QFont::setStretch) as little as will do for text
// to fit in width pixels; the font as it is where the text fits already.
QFont narrowedToFit(QFont font, const QString& text, qreal width);

}  // namespace pixtile
