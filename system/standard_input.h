// The picture on standard input, as the ByteSource the reader reads it from.
//
//   closed at start (standard_streams.h) ----> refused, standard input is closed
//   a folder --------------------------------> refused, naming the folder
//   a regular file (< picture.bmp) ----------> read in place, from its offset on
//   a pipe, a terminal, a socket ------------> spooled as far as the reader asks
//                                              (stream_spool.h)
#pragma once

#include <memory>
#include <string>

#include "core/byte_source.h"

namespace pixtile {

// The picture on fd, named name ("-") in messages; closed: standard input was closed
// at start. Throws SourceError (cannotOpen) for a descriptor that is closed or cannot
// be looked at, SpoolError (standardInputFolder) for a folder, and the spool's errors.
std::unique_ptr<ByteSource> standardInputPicture(int fd, const std::string& name, bool closed);

}  // namespace pixtile
