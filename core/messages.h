// Every text a user can read, in one bilingual catalogue: each entry holds its Japanese
// and its English words side by side, inLanguage(japanese, english) (language.h), and
// gives those of the language the face chose at its start.
//
//   messages      what the window's error box shows and the converter prints after a
//                 file's name; failureText (error.h) appends the final "."
//   explanations  why a write failed, in more words, after the message (the readers'
//                 and the system's own refusals word theirs beside their reasons),
//                 with the system's reasons a user meets in both languages
//   the converter's own texts: its usage errors and the lines of --verbose
//
// A text that names a file or a folder takes the name as it is to be shown (error.h's
// NameForm): the errors that carry the texts make them again with the names quoted.
//
// The window's texts stand in its design (window_design.h), beside the controls they
// belong to, and the converter's help beside its options (cli/options.h).
//
// One catalogue with both languages rather than gettext or Qt's translations: the
// window, the converter and the web page (WebAssembly, where there is no gettext) show
// the same texts, and the Japanese ones are the tool's own words, byte for byte: users
// know them from the error box, and scripts match what the converter prints. The
// half-width katakana are part of those words. English entries are written as a GNU
// tool writes its messages: lower-case first letter, no final full stop; the window
// makes sentences of them (failureText). A sign that ASCII lacks is written
// orAscii("×", "x"), for a terminal that shows only ASCII.
//
// The errors that carry the messages are in error.h and picture_error.h; the readers'
// and the system's own errors word their explanations beside their reasons
// (bmp/bmp_error.h, system/source_error.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixtile {

enum class IoStep;

// A file that cannot be opened to be read, with its path as the system was given it.
std::string cannotOpenMessage(std::string_view path);
// A file that ends before the picture it describes.
std::string_view streamReadErrorMessage();
// Headers that describe no picture the reader knows.
std::string_view invalidBitmapMessage();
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
// What an I/O failure was in words: what was being done to name (the page, or the
// folder of the new page) and the system's reason for osError.
std::string ioErrorExplanation(int osError, IoStep step, std::string_view name);
// The system's reason for osError: for the errors a user meets (no such file, access
// denied, a full disk, a read-only file system ...) the catalogue's words ("デバイスに
// 空きがありません", "No space left on device"); for any other the C library's
// English description, whatever the language.
std::string systemReason(int osError);

// A page whose name leads to the picture it is made from, which writing it would
// destroy: page and picture as they are shown, standardOutputName() and
// standardInputName() for the streams.
std::string pageIsPictureMessage(std::string_view page, std::string_view picture);
// How a message names standard input, where a file's name would stand.
std::string_view standardInputName();

// The code-page conversion of the option texts a page writes (code_page.h). optionName
// is the option as the user knows it: "CHAR", "BGCOLOR", ...
std::string notInCodePageMessage(std::string_view optionName, std::string_view character);
std::string notUtf8Message(std::string_view optionName);

// The converter's standard streams and the temporary folder it keeps a picture from
// standard input in, and a page's folder out of temporary names. Folders are named as
// they are shown (error.h's NameForm).
// Standard output closed when a page or a text was to go there.
std::string_view standardOutputClosedMessage();
// No temporary file could be made in folder (errno osError): it is missing, no folder,
// may not be written, or (EEXIST) has no free temporary name, which a page's folder can
// lack too.
std::string temporaryFolderMessage(int osError, std::string_view folder);
// Standard input is the folder named, not a picture.
std::string standardInputFolderMessage(std::string_view folder);

// The window's create button on a selected file whose picture did not load.
std::string notLoadedMessage(std::string_view path);

// Whatever else escapes: memory that ran out, and an error that says nothing.
std::string_view outOfMemoryMessage();
std::string_view unknownErrorMessage();

// ---- The converter's own texts

// What is wrong with a command line.
std::string missingValueMessage(std::string_view option);
std::string emptyOutputMessage(std::string_view option);
std::string unknownOptionMessage(std::string_view argument);
std::string_view missingFileMessage();
std::string_view outputWithManyFilesMessage();
std::string_view standardInputTwiceMessage();
// The line after a usage error: where to read how the command line goes.
std::string usageHint(std::string_view program);
// How a message names standard output, where a file's name would stand.
std::string_view standardOutputName();
// The line --verbose prints for each page written, as cp -v names a copy: "'a.bmp' ->
// 'a.bmp.htm'", picture and page as they are shown.
std::string pageWrittenNotice(std::string_view picture, std::string_view page);

}  // namespace pixtile
