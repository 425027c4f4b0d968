#include "core/code_page.h"

#include <cstdint>

#include "core/cp932_table.h"
#include "core/error.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// Length of the well-formed UTF-8 sequence that starts the text, or 0 when it does not
// start with one (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

// The code point of a well-formed sequence of length bytes.
char32_t codePointOf(std::string_view sequence, std::size_t length) {
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t codePoint = static_cast<unsigned char>(sequence[0]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    codePoint = codePoint << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return codePoint;
}

}  // namespace

// Character by character from the left, so that the first one that cannot be written
// is the one the user is shown, whether it is missing from the code page or no UTF-8.
std::string toShiftJis(std::string_view utf8, std::string_view optionName) {
  std::string out;
  // Shift_JIS never needs more bytes than UTF-8 for the same character.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::string_view rest = utf8.substr(at);
    const std::size_t length = utf8SequenceLength(rest);
    if (length == 0) {
      throw Error(notUtf8Message(optionName));
    }
    const std::uint16_t value = cp932::valueOf(codePointOf(rest, length));
    if (value == cp932::kNotInCodePage) {
      throw Error(notInCodePageMessage(optionName, rest.substr(0, length)));
    }
    if (value < 0x100) {
      out.push_back(static_cast<char>(value));
    } else if (value != cp932::kNoBytes) {
      out.push_back(static_cast<char>(value >> 8));
      out.push_back(static_cast<char>(value & 0xFF));
    }
    at += length;
  }
  return out;
}

}  // namespace pixtile
