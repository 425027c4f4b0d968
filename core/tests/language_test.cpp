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

TEST(LanguageTest, CatalogueEntriesFollowTheLanguageSet) {
  ASSERT_EQ(language(), Language::japanese);
  EXPECT_EQ(inLanguage("日本語", "English"), "日本語");
  setLanguage(Language::english);
  EXPECT_EQ(inLanguage("日本語", "English"), "English");
  setLanguage(Language::japanese);
}

}  // namespace
}  // namespace pixtile
