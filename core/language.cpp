/*
 * Keeps the process's language and its ASCII-only flag in two file-scope values that each face
 * sets once at its start, and derives both from the locale variables: languageOf reads the
 * messages locale, which gettext's LANGUAGE list can override, and asciiOnlyOf reads the character
 * locale.
 */
#include "core/language.h"

#include <string_view>

namespace pixtile {
namespace {

Language current = Language::japanese;
bool currentAsciiOnly = false;

bool setAndNotEmpty(const char* value) { return value != nullptr && *value != '\0'; }

// The language part of a locale name: "ja" of "ja_JP.UTF-8@variant".
std::string_view languagePart(std::string_view name) { return name.substr(0, name.find_first_of("_.@")); }

// Only the part before '_', '.' or '@' is compared, so "C.UTF-8" counts as C here, while POSIX
// must match whole.
bool isCLocale(std::string_view name) { return languagePart(name) == "C" || name == "POSIX"; }

}  // namespace

Language languageOf(const LocaleVariables& variables, bool withLanguageList) {
  std::string_view locale = "C";
  for (const char* value : {variables.lcAll, variables.lcMessages, variables.lang}) {
    if (setAndNotEmpty(value)) {
      locale = value;
      break;
    }
  }
  // With LANG=de_DE and LANGUAGE=fr:ja:en, fr is skipped and ja gives Japanese; under LANG=C the
  // list is never read.
  if (withLanguageList && setAndNotEmpty(variables.language) && !isCLocale(locale)) {
    std::string_view list = variables.language;
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view entry = languagePart(list.substr(0, colon));
      if (entry == "ja") {
        return Language::japanese;
      }
      if (entry == "en") {
        return Language::english;
      }
      // An empty entry, as in "fr::ja", matches neither language and is passed over.
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return Language::english;
  }
  return languagePart(locale) == "ja" ? Language::japanese : Language::english;
}

bool asciiOnlyOf(const LocaleVariables& variables) {
  for (const char* value : {variables.lcAll, variables.lcCtype, variables.lang}) {
    if (setAndNotEmpty(value)) {
      // Only the first variable that is set decides: "C" and "POSIX" give true, "C.UTF-8" false,
      // because a dot names a character set.
      return isCLocale(value) && std::string_view(value).find('.') == std::string_view::npos;
    }
  }
  return true;
}

bool asciiOnly() { return currentAsciiOnly; }

void setAsciiOnly(bool asciiOnly) { currentAsciiOnly = asciiOnly; }

Language language() { return current; }

void setLanguage(Language language) { current = language; }

}  // namespace pixtile
