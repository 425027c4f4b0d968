// Why a picture's bytes could not be had from the system, and the words for it.
//
//   a file that cannot be opened or read --SourceError(reason, facts)--> a PictureError:
//     the catalogue's message for its Refusal, and the explanation
//   a stream that cannot be kept, standard input a folder --SpoolError(reason, facts)-->
//     its own message (an I/O error, the temporary folder, the folder) and explanation
//
// Each reason's message and its Japanese and English explanations stand side by side in
// one table (source_error.cpp), as the readers' own refusals do (bmp/bmp_error.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/error.h"
#include "core/picture_error.h"

namespace pixtile {

enum class SourceReason {
  cannotOpen,      // Refusal::cannotOpen: the system refused to open it (osError)
  notRegularFile,  // Refusal::cannotOpen: a folder (osError EISDIR), a FIFO, a device
  fileShrank,      // Refusal::cutShort: shorter than when it was opened
  readFailed,      // Refusal::cutShort: the system failed a read (osError)
};

struct SourceFacts {
  std::string path{};  // of a file that cannot be opened
  int osError = 0;     // the system's error; EBADF for standard input closed
  // For a file that shrank: where it ends now, and how long it was when opened.
  std::uint64_t endsAt = 0;
  std::uint64_t expected = 0;
};

class SourceError : public PictureError {
public:
  SourceError(SourceReason reason, SourceFacts facts);

  SourceReason reason() const noexcept { return reason_; }
  const SourceFacts& facts() const noexcept { return facts_; }
  std::string explanation() const override;

private:
  SourceReason reason_;
  SourceFacts facts_;
};

enum class SpoolReason {
  spoolFailed,              // ioErrorMessage: the temporary file could not be written
  temporaryFolderUnusable,  // temporaryFolderMessage: no temporary file in folder
  standardInputFolder,      // standardInputFolderMessage: standard input is folder
};

struct SpoolFacts {
  std::string path{};  // how the message names standard input ("-")
  int osError = 0;
  std::string folder{};  // the temporary folder, or the folder standard input is
};

class SpoolError : public Error {
public:
  SpoolError(SpoolReason reason, SpoolFacts facts);

  SpoolReason reason() const noexcept { return reason_; }
  const SpoolFacts& facts() const noexcept { return facts_; }
  std::string explanation() const override;

private:
  SpoolReason reason_;
  SpoolFacts facts_;
};

}  // namespace pixtile
