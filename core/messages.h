// Every text a user can meet when something fails, in one place.
//
//   messages      what the window's error box shows and the converter prints after a
//                 file's name; failureText (error.h) appends the final "."
//   explanations  why the BMP reader refused a file, in more words and with a remedy
//                 where there is one; only the converter prints them, after the message
//
// The messages are the tool's own words, byte for byte: users know them from the error
// box, and scripts match what the converter prints. The half-width katakana are part of
// those words. The errors that carry them are in error.h and bmp_error.h; the
// converter's usage texts are its command line's own (cli/main.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixtile {

enum class BmpReason;
struct BmpFacts;

// A file that cannot be opened to be read, with its path as the system was given it.
std::string cannotOpenMessage(std::string_view path);
// A file that ends before the picture it describes.
inline constexpr std::string_view kStreamReadErrorMessage = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
// Headers that describe no picture the reader knows.
inline constexpr std::string_view kInvalidBitmapMessage = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
// A picture too large to be held in memory.
std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height);

// The converter's notice for a page written without cells, by the picture's size: the
// picture is empty, or too thin for the fit rule to keep one sample across its short
// side (the only other way a page has none).
std::string noCellsNotice(std::int64_t width, std::int64_t height);

// A failed create, write or close of a file, chosen by the operating system's error
// (errno): the run-time library's message of the code it stands for, or, for an error
// outside the table, "I/O ｴﾗｰ (N)" with its own number.
std::string ioErrorMessage(int osError);

// The code-page conversion of the option texts a page writes (code_page.h). optionName
// is the option as the user knows it: "CHAR", "BGCOLOR", ...
std::string notInCodePageMessage(std::string_view optionName, std::string_view character);
std::string notUtf8Message(std::string_view optionName);

// The window's create button on a selected file whose picture did not load.
std::string notLoadedMessage(std::string_view path);

// Whatever else escapes: memory that ran out, and an error that says nothing.
inline constexpr std::string_view kOutOfMemoryMessage = "メモリが足りません";
inline constexpr std::string_view kUnknownErrorMessage = "不明なエラーです";

// A BMP file the reader refused for reason: the message (one of the four above, the
// same for every refusal of a kind) and the explanation, one or two sentences that end
// with "。", from the facts the reader knew.
std::string bmpMessage(BmpReason reason, const BmpFacts& facts);
std::string bmpExplanation(BmpReason reason, const BmpFacts& facts);

}  // namespace pixtile
