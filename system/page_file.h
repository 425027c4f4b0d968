// A page file replaced whole or not at all: the ByteSink of a page written beside its
// picture or to a file the user named.
//
//   begin()   opens the page's folder once, as a descriptor, and does every step there
//             after: looks at what stands at the name (fstatat, not following a link),
//             opens a page that stands there (O_NOFOLLOW) to read what it carries over
//             through its descriptor, and makes the new page with no name at all
//             (O_TMPFILE) in that folder
//   write()   the bytes, each write checked the moment it happens
//   finish()  gives the new page the old one's permissions, ACL and extended attributes
//             (file_attributes.h), and only then names it there: at the name for a new
//             page, or under a temporary name renamed over the old one
//
// Until finish() whatever stands at the name is untouched; a failure, or a page given
// up before finish(), leaves it exactly as it was and nothing behind, not even when the
// process is killed, but in the instant between the temporary name and the rename.
// Since every step works in the folder the descriptor holds, a folder swapped for a link
// meanwhile moves nothing into the folder the link leads to, and leaves no temporary
// name behind. Where the file system has no unnamed files, the new page is a temporary
// ".pixtile-PID-N.tmp" beside the name, mode 0600 until it is complete, removed on
// failure and on an interrupting signal (unfinished_files.h).
//
// What may stand at the name:
//   nothing           the new page gets the usual permissions (0666 less the umask, or
//                     the folder's default ACL);
//   a regular file    it must be one the user may write, as when it was opened for
//                     writing in place, and one with a write bit for someone (even
//                     root does not replace a read-only file); the new page gets its
//                     permission bits, ACL and extended attributes, and its owner and
//                     group where the system allows;
//   a link            symbolic or hard: replaced, never followed, the file it leads to
//                     keeps its bytes (page_sink.h follows the links of a name the user
//                     gave before it comes here);
//   a folder          refused (EISDIR);
//   anything else     a device, a FIFO, a socket: refused as access denied, without
//                     being opened, so that nothing can block or swallow the page.
// Every failure is an IoError saying what was being done (core/error.h).
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "core/byte_sink.h"
#include "system/descriptor.h"
#include "system/unfinished_files.h"

namespace pixtile {

class PageFile final : public ByteSink {
public:
  explicit PageFile(std::string path);
  // A page not finished is given up: its unfinished file is gone.
  ~PageFile() override;
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  void begin() override;
  void write(std::string_view bytes) override;
  void finish() override;

private:
  void checkWhatStandsThere();
  void createUnfinishedFile();
  void createTemporaryFile();
  void linkUnderTemporaryName();
  void putInPlace();
  template <typename Make>
  int takeTemporaryName(std::string_view tag, const Make& make);
  void giveUp() noexcept;

  std::string path_;        // the page, as messages name it
  std::string folderName_;  // its folder as messages name it
  std::string name_;        // its name in the folder
  Descriptor folder_;       // the folder, opened once
  Descriptor file_;         // the new page
  Descriptor replaced_;     // the page it replaces (O_PATH), when there is one
  struct stat seen_ {};     // what fstat said of that page
  bool unnamed_ = false;    // the new page has no name (O_TMPFILE)
  std::string temporaryName_;
  UnfinishedFile unfinished_;
};

}  // namespace pixtile
