/*
 * Answers --help and --version and refuses other arguments before a program starts. options()
 * returns -1 to let the program run, or else the exit status: 0 after the text is written, 1 when
 * writing fails, 2 for wrong usage. Texts asked for go to standard output through write_out,
 * errors to standard error.
 */
#include "platform/cmdline.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef VANTO_VERSION
#define VANTO_VERSION "unknown"
#endif

namespace platform::cmdline {

namespace {

// Writes text on standard output; false when it could not be written.
bool write_out(std::string_view text) {
  errno = 0;
  const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush comes first so that it runs even after a short write; a full disk may show only
  // here.
  return std::fflush(stdout) == 0 && ok && std::ferror(stdout) == 0;
}

bool known(std::string_view arg) { return arg == "--help" || arg == "--version"; }

}  // namespace

std::string_view version() { return VANTO_VERSION; }

std::string_view screen_settings_help() {
  return "  VANTO_SCREEN      how the emulated screen is seen: window, png:PATH,\n"
         "                    sixel or none [a window when a display is reachable,\n"
         "                    else sixel when the terminal shows sixel graphics,\n"
         "                    else png:vanto-screen.png]\n"
         "  VANTO_ADAPTER     the graphics adapter: vga, ega, ega-mono, mcga, cga,\n"
         "                    hercules, olivetti-cga, olivetti-ega,\n"
         "                    olivetti-ega-mono, olivetti-vga, none [vga]\n";
}

int options(int argc, char** argv, const Usage& usage) {
  if (argc <= 1) return -1;
  const std::string name(usage.name);
  const std::string_view first = argv[1];
  if (argc == 2 && known(first)) {
    const std::string text = first == "--help" ? usage.help() : name + " " + std::string(version()) + "\n";
    if (write_out(text)) return 0;
    // errno can still be 0 after a failed write, and EIO then gives the message a reason.
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
  }
  std::string why;
  // A known option gets here only when more arguments follow it.
  if (known(first)) {
    // A lone "-" is one character long, so it falls through to the unexpected arguments.
    why = "too many arguments";
  } else if (first.size() > 1 && first[0] == '-') {
    why = "unknown option \"" + std::string(first) + "\"";
  } else {
    why = "unexpected argument \"" + std::string(first) + "\" (the answers are read from standard input)";
  }
  std::fprintf(stderr, "%s: %s; usage: %s [--help | --version]\n", name.c_str(), why.c_str(), name.c_str());
  return 2;
}

}  // namespace platform::cmdline
