// The files a process is writing that a signal must not leave behind, and the signal
// handlers that remove them.
//
//   a writer --noteUnfinished(entry)--> the list (a few entries, lock-free)
//            --forgetUnfinished(entry)--> off it, once its file is in place or gone
//   SIGINT, SIGTERM, SIGHUP --removeUnfinishedFilesOnSignals' handler--> every file on
//            the list removed, then the signal's own end
//   SIGXFSZ ignored (failWritesPastTheSizeLimit): a write past the size limit fails
//
// Only named files are listed: an unnamed one (O_TMPFILE) is gone with its process.
#pragma once

namespace pixtile {

// A file under a name in a folder, both kept by the writer for as long as it is on the
// list; the folder is a descriptor, so that the name is removed where it was made.
struct UnfinishedFile {
  int folder = -1;
  const char* name = nullptr;
};

// Puts file on the list, before the file can exist: no signal can come between its
// making and its noting. A process writes one page at a time; should more writers than
// entries run at once, the others work all the same, only a signal leaves their files
// behind.
void noteUnfinished(const UnfinishedFile* file) noexcept;
void forgetUnfinished(const UnfinishedFile* file) noexcept;

// Removes every file on the list. Only for a signal handler that is about to end the
// process: it is async-signal-safe.
void removeUnfinishedFiles() noexcept;

// An interrupting signal (SIGINT, SIGTERM, SIGHUP) removes the unfinished files and
// ends the process as the signal would have, so that the caller sees the signal. A
// signal the caller chose to ignore (nohup) stays ignored.
void removeUnfinishedFilesOnSignals() noexcept;

// A file past the process's size limit (ulimit -f) raises SIGXFSZ, whose default ends
// the process with no word: ignored, the write fails (EFBIG) and is reported as the
// full disk it is. For a face's start, before any page is written.
void failWritesPastTheSizeLimit() noexcept;

}  // namespace pixtile
