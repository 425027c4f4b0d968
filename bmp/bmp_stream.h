// A picture on a descriptor (the converter's standard input), made a BmpFile that the
// reader reads as any file, with the same checks and the same messages.
//
//   a regular file --------------------------------------> read in place, no copy
//   a pipe, a terminal, a socket --the first bytes: headers read a piece at a time,
//                                   each checked at once
//                                 --spooled to an unnamed temporary file, up to the
//                                   end of the picture the headers describe; nothing
//                                   past it is read
//   a folder, a closed descriptor -----------------------> refused
#pragma once

#include <string>

#include "bmp/bmp_file.h"
#include "bmp/bmp_limits.h"

namespace pixtile {

// name is what messages call the stream ("-"). Throws BmpError: cannotOpen for a
// descriptor that is closed (EBADF) or cannot be read, standardInputFolder for a
// folder, the headers' refusals (bmpStreamBytes) as soon as the headers are in, and
// the temporary folder's failures.
BmpFile readPictureStream(int fd, const std::string& name, const BmpLimits& limits = {});

}  // namespace pixtile
