// For the tests only: the plot file's lines written as they are, its block
// written through, and the font file's fallback directory replaced. The
// programs include the devices' other headers, never this one.
#pragma once

#include <string>
#include <string_view>

namespace vanto::devices::detail {

// Writes one line as it is, then CR LF, into an HP-GL file.
void hpline(std::string_view text);
// Writes what the plot file holds back through to the file (its stream
// flushed as well), so that the file being written (for a file on disk the
// one beside its name, plotfile.out.temp) shows every line written so far.
void hpflush();
// Replaces the directory searched for the font file after the current one;
// an empty dir restores the built-in one.
void set_font_fallback_dir(std::string dir);

}  // namespace vanto::devices::detail
