#include "core/error.h"

#include <new>
#include <string_view>

#include "core/language.h"
#include "core/messages.h"
#include "core/quoted_name.h"

namespace pixtile {
namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// An English entry of the catalogue as a sentence of the error box: its first letter a
// capital unless the text starts with the path it names, which stands as it is.
std::string sentence(std::string text, std::string_view path) {
  if (!text.empty() && isLower(text[0]) && (path.empty() || !text.starts_with(path))) {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  return text;
}

// The quoted texts are the message's and the explanation's with their names quoted.
FailureText textOf(std::string_view message, std::string explanation, std::string path, std::string_view quotedMessage,
                   std::string quotedExplanation) {
  if (language() == Language::english) {
    const std::string shownPath = path.empty() ? std::string() : quotedName(path);
    // An explanation is a sentence of its own: a capital and a full stop.
    const auto explained = [](std::string text, std::string_view named) {
      text = sentence(std::move(text), named);
      if (!text.empty() && !text.ends_with('.')) {
        text += '.';
      }
      return text;
    };
    return {.message = sentence(std::string(message), path) + ".",
            .explanation = explained(std::move(explanation), path),
            .path = path,
            .quotedMessage = sentence(std::string(quotedMessage), shownPath) + ".",
            .quotedExplanation = explained(std::move(quotedExplanation), shownPath)};
  }
  return {.message = std::string(message) + ".",
          .explanation = std::move(explanation),
          .path = std::move(path),
          .quotedMessage = std::string(quotedMessage) + ".",
          .quotedExplanation = std::move(quotedExplanation)};
}

// A text that names nothing, shown the same both ways.
FailureText textOf(std::string_view message) { return textOf(message, {}, {}, message, {}); }

}  // namespace

std::string nameAsItStands(std::string_view name) { return std::string(name); }

IoError::IoError(int osError, IoStep step, std::string name)
    : Error(ioErrorMessage(osError), name), osError_(osError), step_(step), name_(std::move(name)) {}

std::string IoError::explanationNaming(NameForm form) const {
  return ioErrorExplanation(osError_, step_, name_.empty() ? std::string(standardOutputName()) : form(name_));
}

FailureText failureText(std::exception_ptr failure) {
  if (!failure) {
    return textOf(unknownErrorMessage());
  }
  try {
    std::rethrow_exception(failure);
  } catch (const Error& error) {
    return textOf(error.what(), error.explanation(), error.path(), error.messageNaming(quotedName),
                  error.explanationNaming(quotedName));
  } catch (const std::bad_alloc&) {
    return textOf(outOfMemoryMessage());
  } catch (const std::exception& error) {
    return textOf(error.what());
  } catch (...) {
    return textOf(unknownErrorMessage());
  }
}

}  // namespace pixtile
