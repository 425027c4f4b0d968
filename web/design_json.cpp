/*
 * Serializes the window's design into one JSON string for the page's script. designJson opens the
 * root object and passes a single Json writer to writeWindow, to writeControl for each control and
 * to writeMenus, then adds the page options and the web texts; every helper appends to the same
 * string. Comma placement rests on one flag shared across all nesting levels, so each helper must
 * close exactly what it opens and write each key just before its value.
 */
#include "web/design_json.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "core/window_design.h"

namespace pixtile::web {
namespace {

using namespace design;

// A JSON text, with what JSON cannot hold as it stands escaped; UTF-8 stays UTF-8.
void quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

// The writer of one object or array: each member after a comma but the first.
class Json {
public:
  explicit Json(std::string& out) : out_(out) {}

  // Setting the flag again after the colon keeps the following value from taking a comma: key("a")
  // then value(1) writes "a":1, not "a":,1.
  Json& key(std::string_view name) {
    comma();
    quoted(out_, name);
    out_ += ':';
    fresh_ = true;
    return *this;
  }
  Json& value(std::string_view text) {
    comma();
    quoted(out_, text);
    return *this;
  }
  Json& value(int number) {
    comma();
    out_ += std::to_string(number);
    return *this;
  }
  Json& truth(bool yes) {
    comma();
    out_ += yes ? "true" : "false";
    return *this;
  }
  Json& null() {
    comma();
    out_ += "null";
    return *this;
  }
  Json& value(const Words& words) {
    return open('{').key("ja").value(words.japanese).key("en").value(words.english).close('}');
  }
  Json& open(char bracket) {
    comma();
    out_ += bracket;
    fresh_ = true;
    return *this;
  }
  // No comma goes before the bracket, and the flag is cleared so the next sibling, such as the key
  // after a closed array, is preceded by one.
  Json& close(char bracket) {
    out_ += bracket;
    fresh_ = false;
    return *this;
  }

private:
  // Every writing step except close calls this first; fresh_ is true only at the start, right
  // after open, or right after key, where no comma belongs.
  void comma() {
    if (!fresh_) {
      out_ += ',';
    }
    fresh_ = false;
  }

  std::string& out_;
  bool fresh_ = true;
};

// A value outside the listed cases yields an empty view, which is written as an empty JSON string.
std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::bevel: return "bevel";
    case Kind::directoryList: return "directoryList";
    case Kind::driveSelector: return "driveSelector";
    case Kind::fileList: return "fileList";
    case Kind::radioButton: return "radioButton";
    case Kind::label: return "label";
    case Kind::optionBox: return "optionBox";
    case Kind::editBox: return "editBox";
    case Kind::button: return "button";
    case Kind::panel: return "panel";
    case Kind::image: return "image";
    case Kind::memo: return "memo";
  }
  return {};
}

std::string_view bevelName(Bevel bevel) {
  switch (bevel) {
    case Bevel::none: return "none";
    case Bevel::lowered: return "lowered";
    case Bevel::raised: return "raised";
  }
  return {};
}

void writeEvent(Json& json, const Event& event) {
  json.open('{').key("name").value(event.name).key("handler").value(event.handler).close('}');
}

void writeWindow(Json& json) {
  const Window& w = window();
  json.open('{').key("name").value(w.name).key("clientWidth").value(w.clientWidth);
  json.key("clientHeight").value(w.clientHeight).key("caption").value(w.caption);
  json.key("applicationTitle").value(w.applicationTitle);
  // The font object nests inside the window object: close(']').close('}') below ends substitutes
  // and then font, and the last close ends the window.
  json.key("font").open('{').key("family").value(w.font.family).key("pixelSize").value(w.font.pixelSize);
  json.key("substitutes").open('[');
  for (const std::string_view family : w.font.substitutes) {
    json.value(family);
  }
  json.close(']').close('}');
  json.key("menu").value(w.menu).close('}');
}

void writeControl(Json& json, const Control& c) {
  json.open('{').key("name").value(c.name).key("kind").value(kindName(c.kind)).key("parent").value(c.parent);
  json.key("place").open('[').value(c.place.left).value(c.place.top).value(c.place.width).value(c.place.height);
  json.close(']');
  json.key("text").value(c.text).key("items").open('[');
  for (const std::string_view item : c.items) {
    json.value(item);
  }
  json.close(']');
  json.key("initial").value(c.initial).key("checked").truth(c.checked).key("visible").truth(c.visible);
  json.key("enabled").truth(c.enabled).key("readOnly").truth(c.readOnly).key("tabOrder");
  // No tab order becomes JSON null rather than a number, keeping none distinct from zero.
  if (c.tabOrder) {
    json.value(*c.tabOrder);
  } else {
    json.null();
  }
  // Zero means the control has no size of its own, so a control with 0 under a window font of 12
  // is written with 12.
  json.key("pixelSize").value(c.pixelSize != 0 ? c.pixelSize : window().font.pixelSize);
  json.key("bevelOuter").value(bevelName(c.bevelOuter)).key("bevelInner").value(bevelName(c.bevelInner));
  json.key("itemHeight").value(c.itemHeight).key("mask").value(c.mask).key("focusControl").value(c.focusControl);
  json.key("option");
  if (c.option) {
    json.value(nameOf(*c.option));
  } else {
    json.null();
  }
  json.key("events").open('[');
  for (const Event& event : c.events) {
    writeEvent(json, event);
  }
  json.close(']').close('}');
}

void writeMenus(Json& json) {
  json.open('[');
  for (const Menu& menu : menus()) {
    json.open('{').key("name").value(menu.name).key("text").value(menu.text).key("items").open('[');
    for (const MenuItem& item : menu.items) {
      // The key leaves the flag set, so the object writeEvent opens follows the colon with no
      // comma.
      json.open('{').key("name").value(item.name).key("text").value(item.text).key("event");
      writeEvent(json, item.event);
      json.close('}');
    }
    json.close(']').close('}');
  }
  json.close(']');
}

}  // namespace

std::string designJson() {
  std::string out;
  Json json(out);
  json.open('{').key("window");
  writeWindow(json);
  json.key("controls").open('[');
  for (const Control& c : controls()) {
    writeControl(json, c);
  }
  json.close(']').key("menus");
  writeMenus(json);
  json.key("pageOptions").open('[');
  for (const PageOption option : kPageOptions) {
    json.value(nameOf(option));
  }
  json.close(']').key("webTexts").open('{');
  for (const WebText& text : webTexts()) {
    // Each entry's key becomes a member name and its words a ja/en object.
    json.key(text.key).value(text.words);
  }
  json.close('}').close('}');
  return out;
}

}  // namespace pixtile::web
