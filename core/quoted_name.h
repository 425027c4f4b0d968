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
#pragma once

#include <string>
#include <string_view>

namespace pixtile {

std::string quotedName(std::string_view name);

}  // namespace pixtile
