// The language a user reads the tool's texts in: Japanese, the tool's own, or English
// for everyone else.
//
//   the locale's variables --languageOf--> Language --setLanguage--> language()
//   a catalogue entry inLanguage(japanese, english) --> the text of language()
//
// Each face chooses once, at its start: the window and the converter from the
// environment, the web page from the browser's preference. The pages a tool writes
// never depend on it.
#pragma once

#include <string_view>

namespace pixtile {

enum class Language { japanese, english };

// The locale's variables as the environment holds them (system/environment.h); null for
// one that is not set.
struct LocaleVariables {
  const char* lcAll = nullptr;
  const char* lcMessages = nullptr;
  const char* lang = nullptr;
  const char* language = nullptr;  // gettext's LANGUAGE, a list such as "fr:ja"
  const char* lcCtype = nullptr;   // the locale of characters, for asciiOnlyOf
};

// Japanese where the locale of messages names Japanese ("ja", "ja_JP", "ja_JP.UTF-8"
// ...), English anywhere else: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty, as the C library resolves the category, whether or not that locale is
// generated on the machine. With the language list (as gettext reads it) a locale other
// than C or POSIX gives way to LANGUAGE: its first entry that is Japanese or English
// decides, and a list with neither gives English, the texts' untranslated form.
Language languageOf(const LocaleVariables& variables, bool withLanguageList);

// The language of this process's texts; Japanese until a face sets another.
Language language();
void setLanguage(Language language);

// A catalogue entry: the text in the language of this process.
inline std::string_view inLanguage(std::string_view japanese, std::string_view english) {
  return language() == Language::japanese ? japanese : english;
}

// Whether a terminal under these variables shows only ASCII: the locale of characters
// (the first of LC_ALL, LC_CTYPE and LANG that is set and not empty) is C or POSIX, or
// none is set. Any locale that names a character set (C.UTF-8, en_US.UTF-8, de_DE) is
// taken to show UTF-8, whether or not it is generated on the machine.
bool asciiOnlyOf(const LocaleVariables& variables);

// Whether the English texts keep to ASCII; false until a face sets it. The Japanese
// texts are always UTF-8.
bool asciiOnly();
void setAsciiOnly(bool asciiOnly);

// A sign in an English text that ASCII lacks ("×"), and what stands for it in ASCII.
inline std::string_view orAscii(std::string_view sign, std::string_view ascii) { return asciiOnly() ? ascii : sign; }

}  // namespace pixtile
