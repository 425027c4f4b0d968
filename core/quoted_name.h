// A file's name as the GNU tools put it in their messages, so that a name can neither
// drive the terminal nor forge a line, and can be pasted back into a shell.
//
//   name --quotedName--> the name itself       when every character is plain
//                        "it's"                when only a single quote needs care
//                        'a b'                 when a character means something to a shell
//                        'evil'$'\033'']0;x'   control characters, and bytes that are not
//                                              UTF-8, written as escapes
//
// Printable UTF-8 (Japanese names among it) is kept as it is; ':' is quoted as in a
// "program: NAME: message" line. Applied whether or not the message goes to a terminal,
// as the GNU tools do.
//
//   name --quotedName(name, Quoting::always)--> 'plain.bmp', as cp -v names its files
//   text --printableText--> the text with '?' for what would not print, for a text
//                           that is no name but may hold one (an option given wrong)
#pragma once

#include <string>
#include <string_view>

namespace pixtile {

enum class Quoting {
  asNeeded,  // as coreutils' messages quote a name (quotef): only when it must be
  always,    // as cp -v and mv -v name their files (quoteaf): a plain name in quotes too
};

std::string quotedName(std::string_view name, Quoting quoting);
// As needed: a NameForm (error.h).
inline std::string quotedName(std::string_view name) { return quotedName(name, Quoting::asNeeded); }

// The text with each control character (C0, DEL and C1) and each byte that is not
// UTF-8 as '?', as ls -q shows a name: what is left cannot drive a terminal.
std::string printableText(std::string_view text);

}  // namespace pixtile
