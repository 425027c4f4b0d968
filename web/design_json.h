// The window's design (core/window_design.h) as JSON, for the page's script
// (page/controls.js) to build the web page's controls from: the window, the controls in
// the order they are made, the menus and the page's own texts, each text with its
// Japanese and its English.
//
//   {"window": {"name", "clientWidth", "clientHeight", "caption", "applicationTitle",
//               "font": {"family", "pixelSize", "substitutes"}, "menu"},
//    "controls": [{"name", "kind", "parent", "place": [left, top, width, height],
//                  "text", "items", "initial", "checked", "visible", "enabled",
//                  "readOnly", "tabOrder" (null for none), "pixelSize" (the window's
//                  where the control has none of its own), "bevelOuter", "bevelInner",
//                  "itemHeight", "mask", "focusControl", "option" (null for none),
//                  "events": [{"name", "handler"}]}],
//    "menus": [{"name", "text", "items": [{"name", "text", "event"}]}],
//    "pageOptions": the page options' names, in the order pixtile_write takes them,
//    "webTexts": {key: text}}
//
// A text is {"ja": ..., "en": ...}; kinds, bevels and options by their names in the
// design ("optionBox", "raised", "bgColor").
#pragma once

#include <string>

namespace pixtile::web {

std::string designJson();

}  // namespace pixtile::web
