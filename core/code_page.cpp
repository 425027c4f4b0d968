#include "core/code_page.h"

#include <cerrno>
#include <iconv.h>

#include "core/error.h"
#include "core/messages.h"

namespace pixtile {
namespace {

// One converter for the whole run, opened on first use: opening one loads the
// converter's module from disk, which need not be repeated for every page.
iconv_t converter() {
  static iconv_t handle = reinterpret_cast<iconv_t>(-1);
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    handle = iconv_open("CP932", "UTF-8");
    if (handle == reinterpret_cast<iconv_t>(-1)) {
      throw Error(std::string(kCodePageUnavailableMessage));
    }
  }
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  return handle;
}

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

}  // namespace

std::string toShiftJis(std::string_view utf8, std::string_view optionName) {
  iconv_t handle = converter();
  std::string out;
  // Shift_JIS never needs more bytes than UTF-8 for the same character.
  out.resize(utf8.size());
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPos = out.data();
  std::size_t outLeft = out.size();
  if (iconv(handle, &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
    // iconv stops at the first character it cannot convert: either one that the code
    // page lacks, which the user is shown, or bytes that are not UTF-8 at all.
    const std::string_view rest = utf8.substr(utf8.size() - inLeft);
    const std::size_t length = utf8SequenceLength(rest);
    if (errno == EILSEQ && length > 0) {
      throw Error(notInCodePageMessage(optionName, rest.substr(0, length)));
    }
    throw Error(notUtf8Message(optionName));
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace pixtile
