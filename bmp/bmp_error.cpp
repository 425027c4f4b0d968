/*
 * Turns each BmpReason into the Refusal a user sees and into a Japanese and an English explanation
 * built from the BmpFacts the reader recorded. One constexpr table holds an entry per reason, and
 * compile-time checks keep it in the enum's order, so a reason's value is its entry's position.
 * BmpError takes its Refusal from that table when it is built and keeps the reason and facts.
 * explanation() picks the language only when it is called, so the text is built from the stored
 * facts in whichever language is current then.
 */
#include "bmp/bmp_error.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "bmp/bmp_format.h"
#include "core/language.h"

namespace pixtile {
namespace {

using namespace bmp_format;

// Decimal text of any of the fact fields (uint32, int64 or uint64); the auto parameter makes this
// a template, so each type is printed with its own sign and range.
std::string number(auto value) { return std::to_string(value); }

// The separator between width and height in English text, left to orAscii to choose between the
// multiplication sign and a plain x; the Japanese entry writes its own sign.
std::string_view times() { return inLanguage(" × ", orAscii(" × ", " x ")); }

// Run-length entries say "at least" because a run-length stream's length does not follow from the
// picture's size, so expected is only the least the file needs.
bool runLengths(const BmpFacts& facts) { return isRunLength(facts.compression); }

// How to make a file the reader takes, from any picture ImageMagick can read.
std::string_view resaveAs40ByteHeader() {
  // The Japanese form is a whole sentence ending in "。", because callers append it after "ので" or
  // after a sentence of their own; the English form is a clause that follows "so" or a semicolon.
  return inLanguage("40 バイトのヘッダーで保存し直してください (例: convert in.bmp BMP3:out.bmp)。",
                    "save it again with a 40-byte header (e.g. convert in.bmp BMP3:out.bmp)");
}
// The remedy without the header requirement, for depths and compressions that a plain re-save
// fixes.
std::string_view resave() {
  return inLanguage("保存し直してください (例: convert in.bmp BMP3:out.bmp)。",
                    "save it again (e.g. convert in.bmp BMP3:out.bmp)");
}

// "...の途中で切れています (N バイトのはずが M バイトしかありません)", with "少なくとも"
// where N is only the least the file needs.
std::string cutInside(std::string_view part, const BmpFacts& facts, bool atLeast = false) {
  // For example, with expected 1078 and endsAt 54, cutInside("パレット", f) ends with "(1078 バイトのはずが
  // 54 バイトしかありません)。".
  return "ファイルが" + std::string(part) + "の途中で切れています (" + (atLeast ? "少なくとも " : "") +
         number(facts.expected) + " バイトのはずが " + number(facts.endsAt) + " バイトしかありません)。";
}

// The same in English: "the file ends inside the palette (it needs N bytes but has only M)".
std::string endsInside(std::string_view part, const BmpFacts& facts, bool atLeast = false) {
  // With the same facts, endsInside("palette", f) gives "the file ends inside the palette (it
  // needs 1078 bytes but has only 54)".
  return "the file ends inside the " + std::string(part) + " (it needs " + (atLeast ? "at least " : "") +
         number(facts.expected) + " bytes but has only " + number(facts.endsAt) + ")";
}

// The headers the reader takes, as its explanations list them.
std::string_view readHeaders() {
  // Has to name the same sizes that headerSizeUnknown accepts, or the explanation would contradict
  // the check that fired.
  return inLanguage("12、40、52、56、108、124 バイト", "12-, 40-, 52-, 56-, 108- and 124-byte");
}

// Empty for any number not listed, uncompressed included; compressionUnknown then shows the bare
// number without a parenthesis.
std::string_view compressionName(std::uint32_t compression) {
  switch (compression) {
    case kBiRle8: return "RLE8";
    case kBiRle4: return "RLE4";
    case kBiBitfields: return "BI_BITFIELDS";
    case kBiJpeg: return "BI_JPEG";
    case kBiPng: return "BI_PNG";
    case kBiAlphaBitfields: return "BI_ALPHABITFIELDS";
    case kBiCmyk: return "BI_CMYK";
    case kBiCmykRle8: return "BI_CMYKRLE8";
    case kBiCmykRle4: return "BI_CMYKRLE4";
    default: return {};
  }
}

// Only RLE8 and RLE4 are named; every other compression falls to "16 or 32 bits", which is the
// rule for the bit-field compressions that reach depthUnfitForCompression.
std::string_view depthsOf(std::uint32_t compression) {
  switch (compression) {
    case kBiRle8: return inLanguage("8 ビット", "8 bits");
    case kBiRle4: return inLanguage("4 ビット", "4 bits");
    default: return inLanguage("16 か 32 ビット", "16 or 32 bits");
  }
}

// One reason: the Refusal whose message a user sees, and the explanation in each
// language, side by side.
using Words = std::string (*)(const BmpFacts&);
// The explanations are plain function pointers, so capture-less lambdas convert to them and the
// whole table can be constexpr.
struct ReasonEntry {
  BmpReason reason;
  Refusal refusal;
  Words japanese;
  Words english;
};

// In the order of BmpReason, one entry each (checked below).
constexpr ReasonEntry kReasons[] = {
    {BmpReason::fileHeaderCut, Refusal::cutShort, [](const BmpFacts& f) { return cutInside("ファイルヘッダー", f); },
     [](const BmpFacts& f) { return endsInside("file header", f); }},
    {BmpReason::bitmapHeaderCut, Refusal::cutShort,
     [](const BmpFacts& f) { return cutInside("ビットマップヘッダー", f); },
     [](const BmpFacts& f) { return endsInside("bitmap header", f); }},
    {BmpReason::masksCut, Refusal::cutShort, [](const BmpFacts& f) { return cutInside("カラーマスク", f); },
     [](const BmpFacts& f) { return endsInside("colour masks", f); }},
    {BmpReason::paletteCut, Refusal::cutShort, [](const BmpFacts& f) { return cutInside("パレット", f); },
     [](const BmpFacts& f) { return endsInside("palette", f); }},
    {BmpReason::pixelDataPastEnd, Refusal::cutShort,
     [](const BmpFacts& f) {
       // Here expected is where the pixel data must reach, counted from pixelOffset; for a
       // run-length picture that is only a lower bound, hence the "at least" from runLengths.
       return "ファイルが画素データの前で切れています (画素データは " + number(f.pixelOffset) + " バイト目から、" +
              (runLengths(f) ? "少なくとも " : "") + number(f.expected) + " バイトまでのはずが " + number(f.endsAt) +
              " バイトしかありません)。";
     },
     [](const BmpFacts& f) {
       return "the file ends before its pixel data (which starts at byte " + number(f.pixelOffset) + " and needs " +
              (runLengths(f) ? "at least " : "") + number(f.expected) + " bytes, but the file has only " +
              number(f.endsAt) + ")";
     }},
    {BmpReason::rowsCut, Refusal::cutShort, [](const BmpFacts& f) { return cutInside("画素データ", f); },
     [](const BmpFacts& f) { return endsInside("pixel data", f); }},
    {BmpReason::rleStreamTooShort, Refusal::cutShort,
     [](const BmpFacts& f) {
       // expected assumes the longest run, 128 pixels per byte, so a stream shorter than this
       // cannot cover width × height whatever it holds.
       return "RLE 圧縮データが " + number(f.width) + " × " + number(f.height) +
              " ピクセルの絵には短すぎます (1 バイトで 128 ピクセルまでとして、少なくとも " + number(f.expected) +
              " バイトのはずが " + number(f.endsAt) + " バイトしかありません)。";
     },
     [](const BmpFacts& f) {
       return "the RLE data is too short for a " + number(f.width) + std::string(times()) + number(f.height) +
              " picture (even at 128 pixels a byte it needs at least " + number(f.expected) + " bytes but has only " +
              number(f.endsAt) + ")";
     }},
    {BmpReason::rleStreamCut, Refusal::cutShort, [](const BmpFacts& f) { return cutInside("RLE 圧縮データ", f, true); },
     [](const BmpFacts& f) { return endsInside("RLE data", f, true); }},
    {BmpReason::notBitmap, Refusal::invalid,
     [](const BmpFacts&) {
       // The facts are ignored: only the first two bytes were read, and nothing else is known
       // about the file.
       return std::string(
           "先頭の 2 バイトが \"BM\" ではないので、BMP ファイルではありません。ほかの形式の絵は BMP "
           "に変換してください (例: convert in.png BMP3:out.bmp)。");
     },
     [](const BmpFacts&) {
       return std::string(
           "not a BMP file (it does not start with \"BM\"); convert other pictures to BMP first (e.g. convert "
           "in.png BMP3:out.bmp)");
     }},
    {BmpReason::headerSizeUnknown, Refusal::invalid,
     [](const BmpFacts& f) {
       // Only the OS/2 2.x header size gets a name and the remedy of re-saving with a 40-byte
       // header; any other size gets the bare refusal.
       if (f.headerBytes != kOs2V2HeaderBytes) {
         return "ビットマップヘッダーの長さが " + number(f.headerBytes) + " バイトです。読めるのは " +
                std::string(readHeaders()) + "のヘッダーだけです。";
       }
       return "ビットマップヘッダーが " + number(f.headerBytes) +
              " バイト (OS/2 2.x の BITMAPINFOHEADER2) です。読めるのは " + std::string(readHeaders()) +
              "のヘッダーだけなので、" + std::string(resaveAs40ByteHeader());
     },
     [](const BmpFacts& f) {
       if (f.headerBytes != kOs2V2HeaderBytes) {
         return "the bitmap header is " + number(f.headerBytes) + " bytes long; only " + std::string(readHeaders()) +
                " headers can be read";
       }
       return "the bitmap header is " + number(f.headerBytes) + " bytes long (OS/2 2.x BITMAPINFOHEADER2); only " +
              std::string(readHeaders()) + " headers can be read, so " + std::string(resaveAs40ByteHeader());
     }},
    {BmpReason::planesNotOne, Refusal::invalid,
     [](const BmpFacts& f) { return "プレーン数が " + number(f.planes) + " です (1 のはずです)。"; },
     [](const BmpFacts& f) { return "the picture has " + number(f.planes) + " planes (it must have 1)"; }},
    {BmpReason::widthNotPositive, Refusal::invalid,
     [](const BmpFacts& f) { return "幅が " + number(f.width) + " ピクセルです (1 以上のはずです)。"; },
     [](const BmpFacts& f) { return "the width is " + number(f.width) + " pixels (it must be at least 1)"; }},
    {BmpReason::heightZero, Refusal::invalid, [](const BmpFacts&) { return std::string("高さが 0 ピクセルです。"); },
     [](const BmpFacts&) { return std::string("the height is 0 pixels"); }},
    {BmpReason::heightOutOfRange, Refusal::invalid,
     [](const BmpFacts& f) {
       // By the enum's comment only -2^31 lands here, as its magnitude fits no 32-bit size; the
       // stated range is the one left once it is excluded.
       return "高さが " + number(f.height) + " です (-2147483647 から 2147483647 のはずです)。";
     },
     [](const BmpFacts& f) {
       return "the height is " + number(f.height) + " (it must be from -2147483647 to 2147483647)";
     }},
    {BmpReason::compressionEmbedsPicture, Refusal::invalid,
     [](const BmpFacts& f) {
       // Any compression other than BI_JPEG is called PNG, since by the enum's comment this reason
       // is raised only for BI_JPEG and BI_PNG.
       const std::string_view kind = f.compression == kBiJpeg ? "JPEG" : "PNG";
       return "圧縮方式 " + number(f.compression) + " (" + std::string(compressionName(f.compression)) +
              ") の BMP は中に " + std::string(kind) + " のファイルを持つもので、読めません。絵を " +
              std::string(kind) + " か無圧縮の BMP で保存し直してください (例: convert in.bmp BMP3:out.bmp)。";
     },
     [](const BmpFacts& f) {
       const std::string_view kind = f.compression == kBiJpeg ? "JPEG" : "PNG";
       return "compression " + number(f.compression) + " (" + std::string(compressionName(f.compression)) +
              ") holds a " + std::string(kind) + " file inside the BMP file, which cannot be read; save the picture " +
              "as a " + std::string(kind) + " file or an uncompressed BMP (e.g. convert in.bmp BMP3:out.bmp)";
     }},
    {BmpReason::compressionUnknown, Refusal::invalid,
     [](const BmpFacts& f) {
       const std::string_view name = compressionName(f.compression);
       // Both arms of the conditional become std::string, so a number without a name, such as 99,
       // reads "圧縮方式 99 は読めません …".
       return "圧縮方式 " + number(f.compression) + (name.empty() ? "" : " (" + std::string(name) + ")") +
              " は読めません (読めるのは無圧縮、RLE8、RLE4、BI_BITFIELDS、BI_ALPHABITFIELDS)。無圧縮で" +
              std::string(resave());
     },
     [](const BmpFacts& f) {
       const std::string_view name = compressionName(f.compression);
       return "compression " + number(f.compression) + (name.empty() ? "" : " (" + std::string(name) + ")") +
              " cannot be read (only uncompressed, RLE8, RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS can); save it "
              "again uncompressed (e.g. convert in.bmp BMP3:out.bmp)";
     }},
    {BmpReason::depthUnknown, Refusal::invalid,
     [](const BmpFacts& f) {
       return "色の深さ " + number(f.depth) + " ビットは読めません (読めるのは 1、4、8、16、24、32 ビット)。" +
              std::string(resave());
     },
     [](const BmpFacts& f) {
       return "a colour depth of " + number(f.depth) + " bits cannot be read (only 1, 4, 8, 16, 24 and 32 bits can); " +
              std::string(resave());
     }},
    {BmpReason::depthUnfitForCompression, Refusal::invalid,
     [](const BmpFacts& f) {
       // For BI_BITFIELDS at 24 bits the English side gives "BI_BITFIELDS compression at 24 bits
       // (BI_BITFIELDS is for 16 or 32 bits only)".
       return std::string(compressionName(f.compression)) + " の絵が " + number(f.depth) + " ビットです (" +
              std::string(compressionName(f.compression)) + " は " + std::string(depthsOf(f.compression)) +
              " のはずです)。";
     },
     [](const BmpFacts& f) {
       return std::string(compressionName(f.compression)) + " compression at " + number(f.depth) + " bits (" +
              std::string(compressionName(f.compression)) + " is for " + std::string(depthsOf(f.compression)) +
              " only)";
     }},
    {BmpReason::depthUnfitForCoreHeader, Refusal::invalid,
     [](const BmpFacts& f) {
       return "12 バイトの OS/2 ヘッダーの絵が " + number(f.depth) + " ビットです (1、4、8、24 ビットのはずです)。" +
              std::string(resaveAs40ByteHeader());
     },
     [](const BmpFacts& f) {
       return "a 12-byte OS/2 header with " + number(f.depth) + " bits per pixel (it allows 1, 4, 8 or 24); " +
              std::string(resaveAs40ByteHeader());
     }},
    {BmpReason::rleTopDown, Refusal::invalid,
     [](const BmpFacts& f) {
       return "RLE 圧縮の絵なのに上から下の順 (高さ " + number(f.height) +
              ") で入っています。RLE 圧縮の絵は下から上の順だけです。";
     },
     [](const BmpFacts& f) {
       return "the RLE picture is stored top to bottom (height " + number(f.height) +
              "); RLE pictures are stored bottom to top only";
     }},
    {BmpReason::pixelDataInsideHeaders, Refusal::invalid,
     [](const BmpFacts& f) {
       return "画素データの位置 (" + number(f.pixelOffset) + " バイト目) がヘッダーとパレット (" +
              number(f.headersEnd) + " バイト目まで) に重なっています。";
     },
     [](const BmpFacts& f) {
       return "the pixel data (at byte " + number(f.pixelOffset) +
              ") overlaps the headers and palette (which end at byte " + number(f.headersEnd) + ")";
     }},
    {BmpReason::rowTooWide, Refusal::tooLarge,
     [](const BmpFacts& f) {
       // neededBytes is one decoded row and limitBytes the readers' row limit from bmp_limits.h.
       return "1 行の画素に " + number(f.neededBytes) + " バイト要り、上限の " + number(f.limitBytes) +
              " バイトを超えます。";
     },
     [](const BmpFacts& f) {
       return "one row of pixels needs " + number(f.neededBytes) + " bytes, more than the limit of " +
              number(f.limitBytes);
     }},
    {BmpReason::pictureTooLarge, Refusal::tooLarge,
     [](const BmpFacts& f) {
       // Unlike the row limit, this one is worded as the window's: the bytes the whole decoded
       // picture may take.
       return "画素に " + number(f.neededBytes) + " バイト要り、ウィンドウが持てる " + number(f.limitBytes) +
              " バイトを超えます。";
     },
     [](const BmpFacts& f) {
       return "its pixels need " + number(f.neededBytes) + " bytes, more than the window's limit of " +
              number(f.limitBytes);
     }},
    {BmpReason::fileTooLong, Refusal::tooLarge,
     [](const BmpFacts& f) {
       // limitBytes here is a count of file bytes read, not of decoded pixels.
       return "画素データが、ファイルから読む上限の " + number(f.limitBytes) + " バイトを超えて続きます。";
     },
     [](const BmpFacts& f) {
       return "the pixel data goes on past the first " + number(f.limitBytes) + " bytes, the most read of a file";
     }},
};

// Checks, while compiling, that entry i holds the reason whose value is i, which is what lets
// entryOf index the table directly.
constexpr bool inReasonOrder() {
  for (std::size_t i = 0; i < std::size(kReasons); ++i) {
    if (static_cast<std::size_t>(kReasons[i].reason) != i) {
      return false;
    }
  }
  return true;
}
// Adding a reason without its entry, or with its entry out of place, stops the build here instead
// of showing the wrong words at run time.
static_assert(inReasonOrder() && std::size(kReasons) == static_cast<std::size_t>(BmpReason::fileTooLong) + 1,
              "one entry for each BmpReason, in its order");

// Indexes by the enum's value; the assertion above makes that value the position of the reason's
// own entry.
const ReasonEntry& entryOf(BmpReason reason) { return kReasons[static_cast<std::size_t>(reason)]; }

}  // namespace

// Exposed so that other code can learn a reason's kind without building a BmpError.
Refusal refusalOf(BmpReason reason) { return entryOf(reason).refusal; }

// Only width and height go to PictureError, which words its message by the Refusal and the size;
// the other facts stay in facts_ for explanation().
BmpError::BmpError(BmpReason reason, BmpFacts facts)
    : PictureError(refusalOf(reason), {}, {.width = facts.width, .height = facts.height}),
      reason_(reason),
      facts_(std::move(facts)) {}

// The language is read on each call, not at construction, so an error raised before the language
// changes is explained in the new one.
std::string BmpError::explanation() const {
  const ReasonEntry& entry = entryOf(reason_);
  return language() == Language::japanese ? entry.japanese(facts_) : entry.english(facts_);
}

}  // namespace pixtile
