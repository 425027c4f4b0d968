#include <gtest/gtest.h>

#include "core/language.h"

namespace pixtile {
namespace {

struct LocaleCase {
  LocaleVariables variables;
  Language window;     // the locale alone
  Language converter;  // and gettext's language list
};

TEST(LanguageTest, FollowsTheLocaleOfMessagesAndTheLanguageList) {
  constexpr auto ja = Language::japanese;
  constexpr auto en = Language::english;
  const LocaleCase cases[] = {
      {{}, en, en},
      {{.lang = "ja_JP.UTF-8"}, ja, ja},
      {{.lang = "ja"}, ja, ja},
      {{.lang = "ja_JP"}, ja, ja},
      {{.lang = "ja_JP.eucJP@x"}, ja, ja},
      {{.lang = "jam_JM.UTF-8"}, en, en},
      {{.lang = "C.UTF-8"}, en, en},
      {{.lang = "POSIX"}, en, en},
      {{.lang = "de_DE.UTF-8"}, en, en},
      {{.lang = "en_US.UTF-8"}, en, en},
      // The first that is set and not empty, as the C library takes them.
      {{.lcAll = "C", .lang = "ja_JP.UTF-8"}, en, en},
      {{.lcAll = "", .lang = "ja_JP.UTF-8"}, ja, ja},
      {{.lcMessages = "ja_JP.UTF-8", .lang = "en_US.UTF-8"}, ja, ja},
      {{.lcAll = "en_GB.UTF-8", .lcMessages = "ja_JP.UTF-8"}, en, en},
      // The list decides where the locale is not C, its first known entry first.
      {{.lang = "en_US.UTF-8", .language = "ja"}, en, ja},
      {{.lang = "ja_JP.UTF-8", .language = "fr:en:ja"}, ja, en},
      {{.lang = "de_DE.UTF-8", .language = "fr:ja_JP"}, en, ja},
      {{.lang = "ja_JP.UTF-8", .language = "de"}, ja, en},
      {{.lang = "ja_JP.UTF-8", .language = ""}, ja, ja},
      {{.lcAll = "C", .language = "ja"}, en, en},
      {{.language = "ja"}, en, en},
  };
  for (const auto& [variables, window, converter] : cases) {
    const auto shown = [&](const char* value) { return value == nullptr ? "(unset)" : value; };
    SCOPED_TRACE(std::string("LC_ALL=") + shown(variables.lcAll) + " LC_MESSAGES=" + shown(variables.lcMessages) +
                 " LANG=" + shown(variables.lang) + " LANGUAGE=" + shown(variables.language));
    EXPECT_EQ(languageOf(variables, false), window);
    EXPECT_EQ(languageOf(variables, true), converter);
  }
}

// ASCII alone where the locale of characters is C or POSIX, or none is set; a locale
// named with its character set, or a language's, is taken to show UTF-8.
TEST(LanguageTest, AsciiOnlyWhereTheLocaleOfCharactersIsC) {
  const struct {
    LocaleVariables variables;
    bool asciiOnly;
  } cases[] = {
      {{}, true},
      {{.lang = "C"}, true},
      {{.lang = "POSIX"}, true},
      {{.lcAll = "C", .lang = "C.UTF-8"}, true},
      {{.lang = "C.UTF-8"}, false},
      {{.lang = "en_US.UTF-8"}, false},
      {{.lang = "ja_JP.UTF-8"}, false},
      {{.lang = "de_DE"}, false},
      {{.lang = "C.UTF-8", .lcCtype = "C"}, true},
      {{.lcAll = "", .lang = "C.UTF-8", .lcCtype = ""}, false},
      // The locale of messages has no say in the characters.
      {{.lcMessages = "C", .lang = "en_GB.UTF-8"}, false},
  };
  for (const auto& [variables, asciiOnly] : cases) {
    const auto shown = [&](const char* value) { return value == nullptr ? "(unset)" : value; };
    SCOPED_TRACE(std::string("LC_ALL=") + shown(variables.lcAll) + " LC_CTYPE=" + shown(variables.lcCtype) +
                 " LANG=" + shown(variables.lang));
    EXPECT_EQ(asciiOnlyOf(variables), asciiOnly);
  }
}

TEST(LanguageTest, CatalogueEntriesFollowTheLanguageSet) {
  ASSERT_EQ(language(), Language::japanese);
  EXPECT_EQ(inLanguage("日本語", "English"), "日本語");
  setLanguage(Language::english);
  EXPECT_EQ(inLanguage("日本語", "English"), "English");
  setLanguage(Language::japanese);
}

}  // namespace
}  // namespace pixtile
