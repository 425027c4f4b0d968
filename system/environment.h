// What the process's environment says about how it should speak.
//
//   LC_ALL, LC_MESSAGES, LANG, LANGUAGE, LC_CTYPE --localeVariablesOfEnvironment-->
//   LocaleVariables (core/language.h), from which each face chooses its language
#pragma once

#include "core/language.h"

namespace pixtile {

LocaleVariables localeVariablesOfEnvironment();

}  // namespace pixtile
