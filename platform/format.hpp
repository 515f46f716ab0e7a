// Fortran-style line formats: the one place where fields are written and
// free-format (list-directed) values are read, for the console, the plot
// file and the readers alike.
//
// Output fields follow the edit descriptors of the line formats:
//   Iw      integer right-aligned in w columns
//   Fw.d    fixed point, d decimals
//   Ew.d    0.ddddE+xx
//   1PEw.d  d.ddddE+xx (one digit before the point, d after it)
//   Aw      text in w columns
//   nX      n blanks
// A value too wide for its field is written as w asterisks. Rounding is to
// nearest with halves away from zero, taken from the exact binary value of
// the 32-bit float. A negative value that rounds to zero keeps its minus
// sign ("-0.00"), and so does negative zero. Fixed-point values below 1
// carry a leading zero when the field has room for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform::fmt {

std::string I(int w, std::int32_t v);
// The same Iw field appended to out (no string of its own: for the plot
// file's lines, written many thousand times a pass).
void append_I(std::string& out, int w, std::int32_t v);
// The same field written into out[0 .. w) for a field of at most
// max_put_I characters; returns out + w (out itself for w <= 0).
inline constexpr int max_put_I = 24;
char* put_I(char* out, int w, std::int32_t v);
std::string F(int w, int d, float v);
std::string E(int w, int d, float v);
std::string PE(int w, int d, float v);
// Aw on output: a text longer than w keeps its first w characters; a shorter
// one is right-aligned (leading blanks), as Fortran writes it.
std::string A(int w, std::string_view s);
std::string X(int n);
// Gd: v with d significant digits, as C's %.*g writes it (the shorter of
// fixed and exponent form, no trailing zeros): G(9, v) reads back to the
// same float, by any correctly rounding reader. For tables of numbers,
// not for the line formats of the original.
std::string G(int d, float v);

// One item of a free-format (list-directed) output record.
using ListItem = std::variant<std::string_view, std::int32_t, float>;

// A free-format output record: one leading blank (the carriage-control
// column), then the items. Texts are written as they are; an integer as
// its digits; a real as 1PE14.6. Items after the first are separated by
// one blank.
std::string list(std::initializer_list<ListItem> items);

// Text field of fixed width on input (A20, A40, A2, A1 ...): the first w
// characters of the line, padded with blanks to w.
std::string text_field(std::string_view line, int w);

// Text with trailing blanks removed (file names typed into a field).
std::string_view trim_right(std::string_view s);

// A name taken whole shown in a field of width w, in its printable form
// (below): as A w (padded to w) while it fits, else the whole name without
// trailing blanks.
std::string shown_whole(std::string_view name, int w);

// A text as the console shows it (a message quoting an answer or a record;
// a name, comment, curve text or file name echoed): every control
// character and every byte that is no part of valid UTF-8 as '?', one '?'
// a byte, so that the text keeps its length in bytes; valid UTF-8
// characters stay as they are. Control characters are C0 (below 32), DEL
// and C1: U+0080..U+009F, and the single bytes 0x80..0x9F, which an 8-bit
// terminal takes as C1 (0x9B is CSI there). At most `most` characters are
// kept, and "..." follows a text that was cut, so a long or binary answer
// or line gives a short, readable message. No text of a file or an answer
// reaches the console (or standard error) but through this form.
std::string printable(std::string_view text, std::size_t most = std::string_view::npos);

// A text as a plotter label takes it (the text of an HP-GL LB
// instruction): every control character (C0, DEL, C1 as a byte or in
// UTF-8) as blanks, one a byte, so that no byte of the text ends the label
// (ETX) or starts an instruction. Every other byte stays: Latin-1 letters,
// and valid UTF-8, which the plot file hands on unchanged. (A serial link
// of 7 data bits drops the eighth bit of every byte, so the continuation
// byte 0x83 of a UTF-8 letter such as U+0103 would arrive as ETX: such a
// plotter takes ASCII and Latin-1 texts only.)
std::string label_text(std::string_view text);

}  // namespace platform::fmt

namespace platform {

// Status of a read, as the readers test it.
enum class ReadStatus { ok, end, error };

// Where free-format values go: an integer or a real variable.
using Target = std::variant<std::int32_t*, float*>;

// The longest text line kept whole. A longer line of a file comes as its
// first max_line bytes (the rest is skipped), so that memory stays bounded
// whatever the file; a free-format read takes such a line as unreadable.
inline constexpr std::size_t max_line = std::size_t{1} << 20;

// A source of text lines (the console or a text file). next_line returns
// no value at end of input; cut() tells that the line it returned last was
// longer than max_line and came cut to that length.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::optional<std::string> next_line() = 0;
  virtual bool cut() const { return false; }
};

// Result of a free-format read: the status, the line(s) consumed and, on
// an error, the item that could not be read.
struct ListRead {
  ReadStatus status = ReadStatus::ok;
  std::string text;     // the lines read, joined by one blank (max_line bytes at most)
  std::string bad_item; // the item that failed, on error
  std::size_t passed = 0;  // targets read (or left by a null value) before the end or
                           // "/"; on an error the index of the one that failed (0: the first)
};

// Free-format read of the targets from successive lines of src: values are
// separated by blanks or commas; a line with too few values is continued on
// the next; values after the last one needed are ignored, so the next read
// starts on a new line. "/" ends the read and leaves the remaining targets
// unchanged, as do null values between two commas; "r*v" repeats v r times.
// On an error, targets before the bad item hold their new values. A line
// that came cut (longer than max_line) is an error: none of it is read.
ListRead read_list(LineSource& src, std::initializer_list<Target> targets);
// The same for targets counted at run time.
ListRead read_list(LineSource& src, std::span<const Target> targets);
// The required targets as read_list reads them, then the optional ones
// from the rest of the line that gave the last required value: no line is
// read for them, so an answer without them reads exactly as before. An
// optional value that is there must be readable (an error otherwise);
// those left out keep their values.
ListRead read_list(LineSource& src, std::span<const Target> required,
                   std::span<const Target> optional);

// Parse one real as Fortran's formatted input reads a numeric field: blanks
// are ignored, the exponent letter (E, D, e, d) is optional ("1.234567+6"),
// plain decimals and integers are accepted. An all-blank field is zero.
std::optional<float> parse_real_field(std::string_view field);
// An integer field ("  -0", "   12"); blanks ignored, all-blank is zero.
std::optional<std::int32_t> parse_int_field(std::string_view field);

// The yes/no rule of the dialogue: only "n" or "N" as the first character
// of the line means no; anything else, an empty line too, means yes.
bool is_yes(std::string_view line);

}  // namespace platform
