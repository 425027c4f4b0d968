/*
 * Shared by every format's reader: pastLimits checks a declared size against BmpLimits, and
 * reader_words builds the Japanese and English sentences that the formats' reason tables return.
 */
#include "readers/reader_error.h"

namespace pixtile {

std::optional<ReadFacts> pastLimits(std::int64_t width, std::int64_t height, const BmpLimits& limits) {
  // Both sides come from 32-bit words of the files, so the products fit in 64 bits.
  const auto rowBytes = static_cast<std::uint64_t>(width) * 4;
  const std::uint64_t pictureBytes = rowBytes * static_cast<std::uint64_t>(height);
  // The row is checked before the whole picture, so a size that passes both limits reports the
  // row. For example, 10000 × 10000 needs 40000 bytes a row and 400000000 bytes in all.
  if (rowBytes > limits.rowBytes) {
    return ReadFacts{.width = width, .height = height, .neededBytes = rowBytes, .limitBytes = limits.rowBytes};
  }
  if (pictureBytes > limits.pictureBytes) {
    return ReadFacts{.width = width, .height = height, .neededBytes = pictureBytes, .limitBytes = limits.pictureBytes};
  }
  return std::nullopt;
}

namespace reader_words {

std::string size(const ReadFacts& facts) {
  // The number overloads are picked by type: width and height are int64, while endsAt and the byte
  // counts are uint64.
  return number(facts.width) + std::string(inLanguage(" × ", orAscii(" × ", " x "))) + number(facts.height);
}

std::string tooLargeJapanese(std::string_view format, const ReadFacts& facts) {
  return std::string(format) + " の絵は " + size(facts) + " ピクセルで、画素に " + number(facts.neededBytes) +
         " バイト要り、上限の " + number(facts.limitBytes) +
         " バイトを超えます。小さくして保存し直してください (例: convert in -resize 50% out.png)。";
}

std::string tooLargeEnglish(std::string_view format, const ReadFacts& facts) {
  return "the " + std::string(format) + " picture is " + size(facts) + " pixels, whose pixels need " +
         number(facts.neededBytes) + " bytes, more than the limit of " + number(facts.limitBytes) +
         "; save it smaller (e.g. convert in -resize 50% out.png)";
}

std::string cutShortJapanese(std::string_view format, const ReadFacts& facts) {
  return std::string(format) + " ファイルが " + number(facts.endsAt) +
         " バイトで切れていて、絵の終わりまでありません。元のファイルをもう一度保存するか、コピーし直してください。";
}

std::string cutShortEnglish(std::string_view format, const ReadFacts& facts) {
  return "the " + std::string(format) + " file ends at byte " + number(facts.endsAt) +
         ", before its picture does; save or copy it again whole";
}

std::string saying(std::string_view library, const ReadFacts& facts) {
  // An empty detail adds nothing, so the sentence reads the same with or without the library's
  // words.
  if (facts.detail.empty()) {
    return {};
  }
  return " (" + std::string(library) + ": " + facts.detail + ")";
}

}  // namespace reader_words

}  // namespace pixtile
