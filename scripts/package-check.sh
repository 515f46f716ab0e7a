#!/bin/sh
# The Debian package as a user gets it: made from a built tree with cpack
# (and the .tar.gz beside it), installed with apt-get into the machine's
# root, used, then removed. Needs root (or sudo); CI runs it.
#
#   sh scripts/package-check.sh [BUILD_DIR]
#
# From a scratch directory the installed programs run an example session of
# the installed examples: vanto finds its font file in /usr/share/vanto (none
# is in the scratch directory) and its page writer in /usr/lib/vanto (the
# session writes a PDF and a PNG page), and writes the same transcript and
# HP-GL file as the build's vanto; so does the vanto of the .tar.gz unpacked
# in a directory of its own. The installed glyfo writes the installed font
# file again. After the removal none of the package's files is left.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

fail() {
  echo "package-check: $*" >&2
  exit 1
}

rm -f "$build"/vanto_*.deb "$build"/vanto-*.tar.gz
(cd "$build" && cpack -G "DEB;TGZ" > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
set -- "$build"/vanto_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single vanto_*.deb in $build"
deb=$1
tgz=$(ls "$build"/vanto-*.tar.gz) || fail "cpack made no vanto-*.tar.gz in $build"

# What the package holds and needs.
files=$(dpkg-deb -c "$deb")
for f in usr/bin/vanto usr/bin/glyfo usr/share/vanto/ZEVA.FON usr/lib/vanto/vanto-cairo.so \
         usr/share/man/man1/vanto.1 usr/share/man/man1/glyfo.1 \
         usr/share/doc/vanto/examples/spectrum.txt usr/share/doc/vanto/examples/njoy_t404_endfb4_14mat.endf; do
  echo "$files" | grep -q " \./$f\$" || fail "$deb holds no /$f"
  tar -tzf "$tgz" | grep -q "^[^/]*/${f#usr/}\$" || fail "$tgz holds no ${f#usr/}"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libcairo2 libreadline8 zlib1g console-setup-linux; do
  echo "$depends" | grep -Eq "(^|, )$p( |,|\$)" || fail "the package does not depend on $p: $depends"
done

scratch=$(mktemp -d)
# The package is removed again whatever happens below.
cleanup() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq vanto > /dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# apt-get takes a local package by a path with a slash.
case "$deb" in /*) ;; *) deb="./$deb" ;; esac
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" > "$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install $deb failed"; }
[ -x /usr/bin/vanto ] && [ -x /usr/bin/glyfo ] || fail "the package installed no /usr/bin/vanto or glyfo"

env_run() {
  env -u DISPLAY -u WAYLAND_DISPLAY VANTO_SCREEN="png:screen.png" VANTO_ADAPTER=vga \
    SOURCE_DATE_EPOCH=637372800 "$@"
}

/usr/bin/vanto --help | grep -q "/usr/share/vanto/" || fail "the installed vanto --help names no /usr/share/vanto/"
man -w vanto | grep -q "^/usr/share/man/man1/vanto.1" || fail "man finds no vanto(1) under /usr/share/man"

# The example session from the installed programs and, for comparison,
# from the .tar.gz unpacked elsewhere and from the build.
mkdir "$scratch/unpacked"
tar -xzf "$tgz" -C "$scratch/unpacked"
unpacked=$(ls -d "$scratch"/unpacked/*/bin/vanto)
for who in installed tgz built; do
  mkdir "$scratch/$who"
  cp /usr/share/doc/vanto/examples/* "$scratch/$who/"
done
for who in installed tgz built; do
  case $who in
    installed) program=/usr/bin/vanto ;;
    tgz) program=$unpacked ;;
    built) program="$build/bin/vanto" ;;
  esac
  status=0
  (cd "$scratch/$who" && env_run "$program" < spectrum.txt > transcript.txt 2> stderr.txt) || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/$who/stderr.txt" >&2
    fail "the $who vanto ended the example session with status $status"
  fi
done
for who in installed tgz; do
  cd "$scratch/$who"
  [ ! -e ZEVA.FON ] || fail "the scratch directory holds a font file"
  grep -q "Stop - Program terminated." transcript.txt || fail "the $who vanto did not end in order"
  [ ! -s stderr.txt ] || { cat stderr.txt >&2; fail "the $who vanto wrote on standard error"; }
  [ "$(head -c 5 spectrum.pdf)" = "%PDF-" ] || fail "the $who vanto wrote no PDF page (its page writer)"
  [ "$(head -c 4 spectrum.png | tail -c 3)" = "PNG" ] || fail "the $who vanto wrote no PNG page"
  for f in transcript.txt spectrum.hpgl; do
    cmp -s "$f" "../built/$f" || fail "$f of the $who vanto differs from the build's"
  done
done

# The installed glyfo writes the installed font file again.
mkdir "$scratch/glyfo"
cd "$scratch/glyfo"
printf '\n\n\n\n\n\n' | env_run /usr/bin/glyfo > transcript.txt 2>&1 || fail "the installed glyfo failed"
cmp -s ZEVA.FON /usr/share/vanto/ZEVA.FON || fail "the installed glyfo wrote another font file"
cd "$top"

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq vanto > "$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get purge vanto failed"; }
for f in /usr/bin/vanto /usr/bin/glyfo /usr/share/vanto /usr/lib/vanto /usr/share/man/man1/vanto.1 \
         /usr/share/doc/vanto; do
  [ ! -e "$f" ] || fail "$f is still there after the removal"
done
if dpkg-query -W -f='${Status}' vanto > /dev/null 2>&1; then
  fail "dpkg still knows the package after the removal: $(dpkg-query -W -f='${Status}' vanto)"
fi
echo "package-check: $(basename "$deb") and $(basename "$tgz") made, installed, used and removed"
