// A file for the module: what kind of picture it is, by its first bytes, and its
// picture read only as far as the reader asks, straight into the module's memory.
//
//   File --slice(0, 16)--> pixtile_kind: the kind, or none (not a picture), once a File
//   File --pixtile_open, then pixtile_load until it stops wanting bytes--> the held
//     picture, or the module's failure; each time it wants bytes, every range it names
//     is given at once (pixtile_give), each filled as slice(offset, end).stream() gives
//     it: a BMP's headers, then its sampled rows; another kind's whole file, streamed
//
// The module runs on the page's own thread and never waits: a load that lacks bytes
// returns, and runs again from the file's start once they are there. Nothing here holds
// a file's bytes beyond the chunk the browser hands over; the module holds them until
// the load ends. A file the browser will not read (moved or removed since it was opened,
// or changed) rejects with UnreadableFile; one that
// gives fewer bytes than it had is read as ending there, and refused as cut short, as
// the converter refuses a file that shrank.
import { pixtile } from "./state.js";

const kFirstBytes = 16;
const kLoaded = 1;
const kWantsBytes = 2;

const kinds = new WeakMap();

// The kind of picture the file is (a number the module gives), or null for none and
// for a file the browser does not read; asked of the module once for each File.
export function kindOf(file) {
  if (!kinds.has(file)) {
    kinds.set(file, file.slice(0, kFirstBytes).arrayBuffer().then((buffer) => {
      const module = pixtile.module;
      const bytes = new Uint8Array(buffer);
      const pointer = module._malloc(kFirstBytes);
      try {
        module.HEAPU8.set(bytes, pointer);
        const kind = module._pixtile_kind(pointer, bytes.length);
        return kind < 0 ? null : kind;
      } finally {
        module._free(pointer);
      }
    }, () => null));
  }
  return kinds.get(file);
}

// Why a file's bytes did not come: the browser would not read it (Chromium says so
// with a DOMException, Firefox's stream with a TypeError).
export class UnreadableFile extends Error {}

async function nextChunk(reader) {
  try {
    return await reader.read();
  } catch (error) {
    throw new UnreadableFile(String(error));
  }
}

// Streams count bytes of the file from offset on into the module's memory at pointer;
// the number of bytes the browser gave, short only where the file now ends. It stops
// once another load has begun (stillWanted): that load's pixtile_open let this room go.
async function fill(file, offset, count, pointer, stillWanted) {
  const reader = file.slice(offset, offset + count).stream().getReader();
  let at = 0;
  for (;;) {
    const { done, value } = await nextChunk(reader);
    if (!stillWanted()) {
      reader.cancel().catch(() => {});
      return at;
    }
    if (done) return at;
    const room = Math.min(value.length, count - at);
    // HEAPU8 read anew: the module's memory may have grown since the room was made.
    pixtile.module.HEAPU8.set(room < value.length ? value.subarray(0, room) : value, pointer + at);
    at += room;
  }
}

// Reads the file's picture into the module: true when it holds it, false when the
// module refused it (its failure kept), null when stillWanted() says another load has
// begun meanwhile (the module's source is that one's then, and is left alone). Rejects
// with UnreadableFile for a file the browser will not read.
export async function readPicture(file, stillWanted) {
  const module = pixtile.module;
  module._pixtile_open(file.size);
  for (;;) {
    const result = module._pixtile_load();
    if (result !== kWantsBytes) return result === kLoaded;
    const wanted = new Float64Array(module.HEAPU8.buffer, module._pixtile_wanted(), 2 * module._pixtile_wanted_count());
    const ranges = [];
    for (let i = 0; i < wanted.length; i += 2) ranges.push({ offset: wanted[i], count: wanted[i + 1] });
    for (const range of ranges) {
      range.pointer = module._pixtile_give(range.offset, range.count);
      if (!range.pointer) return false;
    }
    const given = await Promise.all(ranges.map((range) => fill(file, range.offset, range.count, range.pointer, stillWanted)));
    if (!stillWanted()) return null;
    ranges.forEach((range, i) => {
      if (given[i] < range.count) module._pixtile_ends_at(range.offset + given[i]);
    });
  }
}
