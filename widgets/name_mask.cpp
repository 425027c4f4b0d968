#include "widgets/name_mask.h"

#include <QStringList>
#include <algorithm>

namespace pixtile {
namespace {

// The class at pattern[at] ("[" already there) matched against c; next is set past its
// "]", which the pattern is known to hold.
bool classMatches(const QString& pattern, qsizetype at, QChar c, qsizetype& next) {
  qsizetype i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^');
  if (negated) {
    ++i;
  }
  bool found = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != u']'); ++i, first = false) {
    const QChar low = pattern[i];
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
bool classesClosed(const QString& pattern) {
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'[') {
      continue;
    }
    qsizetype j = i + 1;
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

// One pattern against a name, folded a character at a time: '*' by going back to the
// last star and letting it take one character more, as far as the name goes.
template <typename Name>
bool patternMatches(const QString& pattern, Name name) {
  qsizetype p = 0;
  qsizetype n = 0;
  qsizetype starAt = -1;
  qsizetype starName = 0;
  while (n < name.size()) {
    qsizetype next = p + 1;
    const QChar c = QChar(name[n]).toCaseFolded();
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      starName = n;
      continue;
    }
    if (p < pattern.size() &&
        (pattern[p] == u'?' || (pattern[p] == u'[' ? classMatches(pattern, p, c, next) : pattern[p] == c))) {
      p = next;
      ++n;
      continue;
    }
    if (starAt < 0) {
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

NameMask::NameMask(const QString& mask) {
  const QChar separator = mask.contains(u';') ? u';' : u' ';
  for (const QString& pattern : mask.split(separator, Qt::SkipEmptyParts)) {
    const QString trimmed = pattern.trimmed();
    if (!trimmed.isEmpty() && classesClosed(trimmed)) {
      patterns_.push_back(trimmed.toCaseFolded());
    }
  }
  // A mask of no patterns at all is one empty pattern, which only an empty name matches.
  if (mask.trimmed().isEmpty()) {
    patterns_.emplace_back();
  }
}

bool NameMask::matches(QStringView name) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const QString& pattern) { return patternMatches(pattern, name); });
}

bool NameMask::matches(QLatin1StringView name) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const QString& pattern) { return patternMatches(pattern, name); });
}

}  // namespace pixtile
