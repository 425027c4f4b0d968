#include "core/name_mask.h"

#include <algorithm>

#include "core/case_fold.h"

namespace pixtile {
namespace {

char16_t folded(char16_t unit) { return static_cast<char16_t>(foldCase(unit)); }

// A name's unit: a Latin-1 byte stands for the character of its value.
char16_t unitOf(char16_t unit) { return unit; }
char16_t unitOf(char byte) { return static_cast<unsigned char>(byte); }

// The white space that Qt trims from a mask's patterns (QChar::isSpace): the ASCII
// blanks and Unicode's separators, the ideographic space among them.
bool isSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u00A0' || c == u'\u1680' ||
         (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029' || c == u'\u202F' || c == u'\u205F' ||
         c == u'\u3000';
}

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The class at pattern[at] ("[" already there) matched against c; next is set past its
// "]", which the pattern is known to hold.
bool classMatches(std::u16string_view pattern, std::size_t at, char16_t c, std::size_t& next) {
  std::size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^');
  if (negated) {
    ++i;
  }
  bool found = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != u']'); ++i, first = false) {
    const char16_t low = pattern[i];
    if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
      found = found || (c >= low && c <= pattern[i + 2]);
      i += 2;
    } else {
      found = found || c == low;
    }
  }
  next = i + 1;
  return found != negated;
}

// Whether every "[" of the pattern has its "]": a pattern with one that has not is no
// pattern and matches nothing.
bool classesClosed(std::u16string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'[') {
      continue;
    }
    std::size_t j = i + 1;
    if (j < pattern.size() && (pattern[j] == u'!' || pattern[j] == u'^')) {
      ++j;
    }
    if (j < pattern.size() && pattern[j] == u']') {
      ++j;  // a "]" first in the class is one of its characters
    }
    while (j < pattern.size() && pattern[j] != u']') {
      ++j;
    }
    if (j >= pattern.size()) {
      return false;
    }
    i = j;
  }
  return true;
}

// One pattern against a name, folded a unit at a time: '*' by going back to the last
// star and letting it take one unit more, as far as the name goes.
template <typename Name>
bool patternMatches(std::u16string_view pattern, Name name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = 0;
  bool star = false;
  std::size_t starName = 0;
  while (n < name.size()) {
    std::size_t next = p + 1;
    const char16_t c = folded(unitOf(name[n]));
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      star = true;
      starName = n;
      continue;
    }
    if (p < pattern.size() &&
        (pattern[p] == u'?' || (pattern[p] == u'[' ? classMatches(pattern, p, c, next) : pattern[p] == c))) {
      p = next;
      ++n;
      continue;
    }
    if (!star) {
      return false;
    }
    p = starAt + 1;
    n = ++starName;
  }
  while (p < pattern.size() && pattern[p] == u'*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace

NameMask::NameMask(std::u16string_view mask) {
  const char16_t separator = mask.find(u';') != std::u16string_view::npos ? u';' : u' ';
  for (std::size_t start = 0; start <= mask.size();) {
    const std::size_t end = std::min(mask.find(separator, start), mask.size());
    const std::u16string_view pattern = trimmed(mask.substr(start, end - start));
    if (!pattern.empty() && classesClosed(pattern)) {
      std::u16string folding(pattern);
      std::transform(folding.begin(), folding.end(), folding.begin(), folded);
      patterns_.push_back(std::move(folding));
    }
    start = end + 1;
  }
  // A mask of no patterns at all is one empty pattern, which only an empty name matches.
  if (trimmed(mask).empty()) {
    patterns_.emplace_back();
  }
}

NameMask::NameMask(std::string_view utf8Mask) : NameMask(utf16Of(utf8Mask)) {}

bool NameMask::matches(std::u16string_view name) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const std::u16string& pattern) { return patternMatches(pattern, name); });
}

bool NameMask::matchesLatin1(std::string_view name) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const std::u16string& pattern) { return patternMatches(pattern, name); });
}

std::u16string utf16Of(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      c = (c << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    valid = valid && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
            !(c >= 0xD800 && c <= 0xDFFF);
    if (!valid) {
      text.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return text;
}

}  // namespace pixtile
