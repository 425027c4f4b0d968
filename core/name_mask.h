// A file list's mask, such as "*.bmp": wildcard patterns matched against names as they
// show, without regard to case (each UTF-16 unit folded as the window's Qt folds it,
// case_fold.h), the same names as QDir::match takes. The desktop's file list and the
// web page's match with it alike. The patterns are read once when the mask is made, and
// a name is matched by walking it, with no regular expression made or run for it: a
// folder of 100,000 names is matched at once.
//
//   "*.bmp;*.dib" or "*.bmp *.dib"  any of the patterns
//   *  any run of characters   ?  any one   [abc] [a-z] [!abc]  one of / none of
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixtile {

class NameMask {
public:
  explicit NameMask(std::u16string_view mask);
  // The same mask in UTF-8 (the window's design holds it so); what is not UTF-8 stands
  // as U+FFFD.
  explicit NameMask(std::string_view utf8Mask);

  bool matches(std::u16string_view name) const;
  // The same for a name of Latin-1 characters (ASCII bytes, say), without making it
  // UTF-16 first.
  bool matchesLatin1(std::string_view name) const;

private:
  std::vector<std::u16string> patterns_;  // case-folded
};

// A UTF-8 text in UTF-16, what is not UTF-8 as U+FFFD.
std::u16string utf16Of(std::string_view utf8);

}  // namespace pixtile
