// Errors raised by the core and everything above it, and the one place where
// a failure becomes what its user is told.
//
//   a failure --throw Error (IoError, BmpError, ...)--> ... --> the window's handler
//   guard or the converter catches whatever escapes --failureText()--> the message
//   with its "." appended, and the explanation beneath it (the window's box) or
//   after it (the converter's line), each also with its names quoted
//
// Every failure a user can meet is an exception derived from pixtile::Error whose
// what() is the UTF-8 message, with its words from the catalogue (messages.h).
// Anything else that escapes (std::bad_alloc, an exception that says nothing) gets the
// catalogue's words for it there.
//
// A message or an explanation that names a file or a folder is made again for each
// way of showing a name (NameForm): the names as they stand, which the window shows as
// its file list shows a name, or quoted as the GNU tools quote them (quoted_name.h),
// which is how the converter prints every name, so that none can drive the terminal.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pixtile {

// How a text shows a file's or a folder's name, given in the file system's own bytes:
// nameAsItStands, or quotedName (quoted_name.h).
using NameForm = std::string (*)(std::string_view name);
std::string nameAsItStands(std::string_view name);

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

  // The message and the explanation with every name they hold shown in form; what()
  // and explanation() for an error whose texts name nothing.
  virtual std::string messageNaming(NameForm form) const {
    (void)form;
    return what();
  }
  virtual std::string explanationNaming(NameForm form) const {
    (void)form;
    return explanation();
  }

private:
  std::string path_;
};

// An error whose message names files or folders, made by the catalogue's words from
// the names in each form: words(form) gives the message; path is the name the window
// shows as its file list does.
class NamingError : public Error {
public:
  using Words = std::function<std::string(NameForm form)>;

  NamingError(const Words& words, std::string path) : Error(words(nameAsItStands), std::move(path)), words_(words) {}

  std::string messageNaming(NameForm form) const override { return words_(form); }

private:
  Words words_;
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
  // page, or for the unfinished page its folder; empty for standard output) what was
  // being done, and to what.
  explicit IoError(int osError, IoStep step = IoStep::none, std::string name = {});

  int osError() const noexcept { return osError_; }
  IoStep step() const noexcept { return step_; }
  const std::string& name() const noexcept { return name_; }

  // What was being done, and the system's reason in the catalogue's words.
  std::string explanation() const override { return explanationNaming(nameAsItStands); }
  std::string explanationNaming(NameForm form) const override;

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
  // The message and the explanation with every name they hold quoted as quotedName
  // (quoted_name.h) gives it, "." and all: what the converter prints.
  std::string quotedMessage{};
  std::string quotedExplanation{};
};

// The text of a caught failure, by default the one being handled (none, outside a
// handler, reads as an error that says nothing). Throws nothing but std::bad_alloc,
// when not even the text can be made.
FailureText failureText(std::exception_ptr failure = std::current_exception());

}  // namespace pixtile
