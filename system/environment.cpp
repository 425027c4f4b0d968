/*
 * Reads the five locale variables from the environment with getenv; an unset variable gives a null
 * pointer.
 */
#include "system/environment.h"

#include <cstdlib>

namespace pixtile {

LocaleVariables localeVariablesOfEnvironment() {
  return {.lcAll = std::getenv("LC_ALL"),
          .lcMessages = std::getenv("LC_MESSAGES"),
          .lang = std::getenv("LANG"),
          .language = std::getenv("LANGUAGE"),
          .lcCtype = std::getenv("LC_CTYPE")};
}

}  // namespace pixtile
