// How a file's name, or a path, in the file system's own bytes shows on the screen: as
// UTF-8, the file system's usual encoding, or failing that as Shift_JIS (code page
// 932), the tool's own, in which names from Japanese archives come; past both, as
// UTF-8 with a stand-in for each byte that neither can read. The file list shows its
// names so, and the error box the path a message names.
#pragma once

#include <QString>
#include <string_view>

namespace pixtile {

QString shownFileName(std::string_view bytes);

}  // namespace pixtile
