// A file list's mask, such as "*.bmp": wildcard patterns matched against names as they
// show, without regard to case, the same names as QDir::match takes. The patterns are
// read once when the mask is set, and a name is matched by walking it, with no regular
// expression made or run for it: a folder of 100,000 names is matched at once.
//
//   "*.bmp;*.dib" or "*.bmp *.dib"  any of the patterns
//   *  any run of characters   ?  any one   [abc] [a-z] [!abc]  one of / none of
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <vector>

namespace pixtile {

class NameMask {
public:
  explicit NameMask(const QString& mask);

  bool matches(QStringView name) const;
  // The same for a name of Latin-1 characters (ASCII bytes, say), without making it a
  // QString first.
  bool matches(QLatin1StringView name) const;

private:
  std::vector<QString> patterns_;  // case-folded
};

}  // namespace pixtile
