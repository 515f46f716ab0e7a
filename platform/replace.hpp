// Outputs written under a name: a file on disk is replaced whole or not at
// all. Its new contents go to a temporary file created beside it
// (".NAME.vanto-XXXXXX": mkostemp, so made exclusively and never through a
// link), which is renamed over the name only when everything was written
// and closed without error; on any failure, or when the program abandons
// it, the temporary file is removed and the file of that name stays as it
// was. A name that is a device, a FIFO, a socket or a terminal is written
// to directly (never replaced by a regular file), as it was opened.
//
// A replacement gets the mode of the file it replaces (and, where the
// program may, its owner); a new file gets the mode a file made by fopen
// would have (0666 less the umask). A name that is a symbolic link to a
// file replaces that file, the link stays.
//
//   platform::replace::Output out;
//   if (!open(out, "plot.pdf", why)) ... why: the reason (strerror text)
//   fwrite(..., out.file) ...
//   if (!commit(out, why)) ... not written; plot.pdf as it was
//   (or abandon(out): nothing written under the name)
//
// A kill -9 between open and commit leaves the old file whole and may leave
// the temporary file, whose name shows what it was.
#pragma once

#include <cstdio>
#include <string>

namespace platform::replace {

// How the output is used.
enum class Use {
  write,     // written once, from the start
  readback,  // also read back before commit ("w+"); a name that is no
             // regular file is refused (EINVAL), as it cannot be read back
};

// Whether commit waits for the bytes to reach the disk (fsync) before the
// rename: without it a crash of the machine soon after could leave an
// empty file under the name on some file systems.
enum class Sync { yes, no };

struct Output {
  std::FILE* file = nullptr;  // the stream to write, null when not open
  std::string name;           // the name given
  std::string target;         // the file replaced (name, or where its link points)
  std::string temp;           // the temporary file; empty when written directly
};

// True when the output replaces a file on disk (written to a temporary
// file), false when it is written directly or not open.
inline bool replaces(const Output& o) { return o.file != nullptr && !o.temp.empty(); }

// Opens name for writing. False with the reason (the system's text, such as
// "Permission denied", "Is a directory") when it cannot: the file of that
// name is then untouched. An open output is abandoned first. The stream is
// close-on-exec.
bool open(Output& o, const std::string& name, std::string& why, Use use = Use::write);

// What commit does with the stream: closes it, or keeps it open at its
// position for reading back (the caller then owns and closes it).
enum class Stream { close, keep };

// Flushes the stream and closes it; a replacement is synced (Sync::yes)
// and renamed over its target. False with the reason of the first
// failure, after which a replacement is removed and the target stays as
// it was (a direct output keeps what reached it), and the stream is
// closed. On success the output is closed, or with Stream::keep handed to
// the caller (o.file null again).
bool commit(Output& o, std::string& why, Sync sync = Sync::yes, Stream stream = Stream::close);

// Closes the stream without committing: a replacement is removed, a
// direct output keeps what reached it. Nothing happens when not open.
void abandon(Output& o);

// The temporary file's name for a target path, with XXXXXX for mkstemp:
// ".BASE.vanto-XXXXXX" in the target's directory, BASE cut (at a character
// boundary) so that the name fits in a directory entry.
std::string temp_pattern(const std::string& target);

}  // namespace platform::replace
