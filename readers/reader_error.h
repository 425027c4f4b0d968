// What every format's reader refuses a file with: its own error, derived from
// PictureError (core/picture_error.h), with the reasons of its format in one table.
//
//   a reader's check fails --FormatError<Reason>(reason, facts)--> what(): the
//        catalogue's message, by the Refusal its table gives the reason
//                          --explanation()--> the reason's words in the language of
//        the process, from the same table, with the facts the reader knew
//
// Each format declares its reasons (an enum class) and one function wordsOf(Reason)
// beside them, whose switch is the table: for each reason its Refusal and its Japanese
// and English explanations side by side, so that a new reason is one new row, and a
// reason without its row does not compile (-Wswitch-enum, no default).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <optional>
#include <string_view>

#include "bmp/bmp_limits.h"
#include "core/language.h"
#include "core/picture_error.h"

namespace pixtile {

// What a reader knew when it refused a file. Words not known are zero or empty.
struct ReadFacts {
  std::int64_t width = 0;  // the picture's size as the file declares it
  std::int64_t height = 0;
  std::uint64_t endsAt = 0;       // for a file cut short: where its bytes end
  std::uint64_t neededBytes = 0;  // for a picture too large: what it would need,
  std::uint64_t limitBytes = 0;   // and the limit it passes
  std::uint64_t value = 0;        // the number in the file that no picture has
  std::string detail{};           // the decoding library's own words, in English
};

// The facts of a picture of width x height that passes the readers' limits
// (bmp/bmp_limits.h: one row, the whole picture, four bytes a pixel), or none for one
// within them. Every reader checks the size its file declares before it decodes a row.
std::optional<ReadFacts> pastLimits(std::int64_t width, std::int64_t height, const BmpLimits& limits);

// One row of a format's table of reasons.
struct ReasonWords {
  Refusal refusal;
  std::string (*japanese)(const ReadFacts&);
  std::string (*english)(const ReadFacts&);
};

template <typename Reason>
class FormatError : public PictureError {
public:
  FormatError(Reason reason, ReadFacts facts)
      : PictureError(wordsOf(reason).refusal, {}, {facts.width, facts.height}),
        reason_(reason),
        facts_(std::move(facts)) {}

  Reason reason() const noexcept { return reason_; }
  const ReadFacts& facts() const noexcept { return facts_; }

  std::string explanation() const override {
    const ReasonWords words = wordsOf(reason_);
    return language() == Language::japanese ? words.japanese(facts_) : words.english(facts_);
  }

private:
  Reason reason_;
  ReadFacts facts_;
};

// Words the tables share.
namespace reader_words {

inline std::string number(std::uint64_t value) { return std::to_string(value); }
inline std::string number(std::int64_t value) { return std::to_string(value); }

// "W × H", as the catalogue writes a size.
std::string size(const ReadFacts& facts);

// Why a picture is too large, in each language: its size, and the bytes it would need
// past the limit.
std::string tooLargeJapanese(std::string_view format, const ReadFacts& facts);
std::string tooLargeEnglish(std::string_view format, const ReadFacts& facts);

// A file that ends before its picture does, in each language.
std::string cutShortJapanese(std::string_view format, const ReadFacts& facts);
std::string cutShortEnglish(std::string_view format, const ReadFacts& facts);

// The library's words after a sentence, in parentheses; nothing when it said none.
std::string saying(std::string_view library, const ReadFacts& facts);

}  // namespace reader_words

}  // namespace pixtile
