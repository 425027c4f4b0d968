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

// quotedMessage: the message with the file it names quoted (empty: the same message).
FailureText textOf(std::string_view message, std::string explanation = {}, std::string path = {},
                   std::string_view quotedMessage = {}) {
  const std::string_view quoted = quotedMessage.empty() ? message : quotedMessage;
  if (language() == Language::english) {
    std::string shownExplanation = sentence(std::move(explanation), path);
    if (!shownExplanation.empty() && !shownExplanation.ends_with('.')) {
      shownExplanation += '.';
    }
    const std::string shownPath = path.empty() ? std::string() : quotedName(path);
    return {.message = sentence(std::string(message), path) + ".",
            .explanation = std::move(shownExplanation),
            .path = std::move(path),
            .quotedMessage = sentence(std::string(quoted), shownPath) + "."};
  }
  return {.message = std::string(message) + ".",
          .explanation = std::move(explanation),
          .path = std::move(path),
          .quotedMessage = std::string(quoted) + "."};
}

}  // namespace

IoError::IoError(int osError, IoStep step, std::string name)
    : Error(ioErrorMessage(osError), name), osError_(osError), step_(step), name_(std::move(name)) {}

std::string IoError::explanation() const { return ioErrorExplanation(osError_, step_, name_); }

FailureText failureText(std::exception_ptr failure) {
  if (!failure) {
    return textOf(unknownErrorMessage());
  }
  try {
    std::rethrow_exception(failure);
  } catch (const Error& error) {
    return textOf(error.what(), error.explanation(), error.path(),
                  error.path().empty() ? std::string() : error.messageNaming(quotedName(error.path())));
  } catch (const std::bad_alloc&) {
    return textOf(outOfMemoryMessage());
  } catch (const std::exception& error) {
    return textOf(error.what());
  } catch (...) {
    return textOf(unknownErrorMessage());
  }
}

}  // namespace pixtile
