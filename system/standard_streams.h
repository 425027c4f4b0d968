// A tool's three standard streams as it was started with them. One that was closed is
// found at once and /dev/null put in its place, so that no file the tool opens
// afterwards (a page, the temporary file of standard input) can get descriptor 0, 1 or
// 2 and be read as the picture, or receive a page or the messages meant for a stream.
//
//   main --guardStandardStreams--> which were closed; 0, 1 and 2 open from then on
//   (the converter says so when it needs one; the window needs none)
#pragma once

namespace pixtile {

struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

ClosedStreams guardStandardStreams() noexcept;

}  // namespace pixtile
