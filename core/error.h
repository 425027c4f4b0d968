// Errors raised by the core and everything above it, and the one place where
// a failure becomes what its user is told.
//
//   a failure --throw Error (IoError, BmpError, ...)--> ... --> the window's handler
//   guard or the converter catches whatever escapes --failureText()--> the message
//   with its "." appended, and the explanation the converter prints after it
//
// Every failure a user can meet is an exception derived from pixtile::Error whose
// what() is the UTF-8 message, with its words from the catalogue (messages.h).
// Anything else that escapes (std::bad_alloc, an exception that says nothing) gets the
// catalogue's words for it there.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pixtile {

class Error : public std::runtime_error {
public:
  // path: the file the message or its explanation names, as it stands there (the file
  // system's own bytes), for a window that shows a path as its file list does.
  explicit Error(const std::string& message, std::string path = {})
      : std::runtime_error(message), path_(std::move(path)) {}

  // Empty when neither the message nor the explanation names a file.
  const std::string& path() const noexcept { return path_; }

  // Why, in more words than the message, for the converter to print after it and the
  // window's error box to show beneath it; empty where the message says it all.
  virtual std::string explanation() const { return {}; }

  // The message with shownPath standing where it names path(): the converter's, whose
  // names are quoted (quoted_name.h).
  virtual std::string messageNaming(std::string_view shownPath) const {
    (void)shownPath;
    return what();
  }

private:
  std::string path_;
};

// What a page's writer was doing when the system refused (system/page_file.h); the
// explanation of an IoError says it in words.
enum class IoStep {
  none,              // no step known: the explanation gives the system's words alone
  checkPage,         // looking at what stands at the page's name
  readOnlyPage,      // the page at the name has no write bit for anyone
  createUnfinished,  // making the unfinished page in the page's folder
  writeUnfinished,
  carryOver,  // giving the new page the permissions of the page it replaces
  closeUnfinished,
  putInPlace,  // naming the finished page, in place of the earlier one
  openStream,  // a device, FIFO or socket named as the page
  writeStream,
  closeStream,
};

// A failed create, write, close or rename of an output file.
class IoError : public Error {
public:
  // osError is the errno value that the system call reported; step and name (the
  // page, or for the unfinished page its folder) what was being done, and to what.
  explicit IoError(int osError, IoStep step = IoStep::none, std::string name = {});

  int osError() const noexcept { return osError_; }
  IoStep step() const noexcept { return step_; }
  const std::string& name() const noexcept { return name_; }

  // The system's description of the error and what was being done.
  std::string explanation() const override;

private:
  int osError_;
  IoStep step_;
  std::string name_;
};

// What a user is told of a failure.
struct FailureText {
  // The message with "." appended, as the window's error box ends it: even a message
  // that ends with one gets another. In English both texts are sentences, with a
  // capital first letter, and the explanation ends with "." too.
  std::string message{};
  // Why, after the message; empty for most.
  std::string explanation{};
  // The file the message names, as it stands in it; empty when it names none.
  std::string path{};
  // The message with that file's name quoted as quotedName (quoted_name.h) gives it,
  // "." and all: what the converter prints.
  std::string quotedMessage{};
};

// The text of a caught failure, by default the one being handled (none, outside a
// handler, reads as an error that says nothing). Throws nothing but std::bad_alloc,
// when not even the text can be made.
FailureText failureText(std::exception_ptr failure = std::current_exception());

}  // namespace pixtile
