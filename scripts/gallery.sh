#!/bin/sh
# The gallery: runs every example session of examples/ with the built vanto
# and keeps, for each, its transcript, the screen as a PNG and the plot file
# as a PDF and a PNG page. Each session runs in a directory of its own with
# copies of the data it reads, a fixed date and the VGA screen, and must end
# with status 0 and write every file it is meant to.
#
# The images of docs/gallery are made again into OUTDIR/docs (screen and plot
# page at a low resolution); --update copies them into docs/gallery, --check
# compares them with docs/gallery pixel for pixel (as pngtopnm reads them:
# two files of one picture may be compressed otherwise) and fails on a
# difference. docs/gallery/before/ keeps the plot pages as they were drawn
# before the pages were drawn for print, for the README's comparison;
# neither --update nor --check touches them.
#
#   sh scripts/gallery.sh [--update | --check] [--vanto PROGRAM] [--docs DIR] [OUTDIR]
#
# OUTDIR defaults to build/gallery, PROGRAM to build/bin/vanto, DIR (the
# images updated or compared with) to docs/gallery.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)

mode=run
vanto="$top/build/bin/vanto"
gallery="$top/docs/gallery"
out=""
usage="usage: sh scripts/gallery.sh [--update | --check] [--vanto PROGRAM] [--docs DIR] [OUTDIR]"
while [ $# -gt 0 ]; do
  case "$1" in
    --update) mode=update ;;
    --check) mode=check ;;
    --vanto | --docs)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      if [ "$1" = --vanto ]; then vanto="$2"; else gallery="$2"; fi
      shift
      ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) out="$1" ;;
  esac
  shift
done
[ -n "$out" ] || out="$top/build/gallery"
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
case "$vanto" in /*) ;; *) vanto="$(pwd)/$vanto" ;; esac
case "$gallery" in /*) ;; *) gallery="$(pwd)/$gallery" ;; esac
if [ ! -x "$vanto" ]; then
  echo "gallery: no program $vanto (build first: cmake --build build)" >&2
  exit 1
fi

# Each example: its answer file (examples/NAME.txt) and the data files it
# reads, relative to the top of the project.
examples="
spectrum         examples/oktavian_Al_neutron_flux.csv
endf_overlay     tests/data/endf/njoy_t404_endfb4_14mat.endf
groups_lethargy  examples/oktavian_Al_groups.txt
library          tests/data/library/doscross-small.txt
fission_symbols  tests/data/endf/njoy_t404_endfb4_14mat.endf
fold_library     examples/oktavian_Al_neutron_flux.csv tests/data/library/doscross-small.txt
ratio_evaluations tests/data/endf/jeff33_H1_sandy.endf tests/data/endf/njoy_t404_endfb4_14mat.endf
fission_spectrum tests/data/endf/njoy_t404_endfb4_14mat.endf
"
# The examples shown in the README, and the resolution of their plot pages.
docs="spectrum endf_overlay groups_lethargy library fission_symbols ratio_evaluations fission_spectrum"
docs_dpi=60

faults=0
fault() {
  echo "gallery: $*" >&2
  faults=$((faults + 1))
}

# The first bytes of a PNG and of a PDF file.
is_png() { [ -s "$1" ] && [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; }
is_pdf() { [ -s "$1" ] && [ "$(head -c 5 "$1")" = "%PDF-" ]; }

# run NAME DIR DPI DATA...: one session in DIR; the screen is DIR/NAME-screen.png.
run() {
  name=$1 dir=$2 dpi=$3
  shift 3
  rm -rf "$dir"
  mkdir -p "$dir"
  for f in "$@"; do
    cp "$top/$f" "$dir/"
    chmod u+w "$dir/$(basename "$f")"
  done
  status=0
  (
    cd "$dir" &&
      env -u VANTO_MAX_POINTS -u VANTO_PRINTER -u DISPLAY -u WAYLAND_DISPLAY \
        SOURCE_DATE_EPOCH=1767225600 VANTO_ADAPTER=vga VANTO_DPI="$dpi" \
        VANTO_SCREEN="png:$dir/$name-screen.png" \
        "$vanto" < "$top/examples/$name.txt" > transcript.txt 2> errors.txt
  ) || status=$?
  [ "$status" -eq 0 ] || fault "$name: vanto ended with status $status (see $dir/errors.txt)"
  [ -s "$dir/errors.txt" ] && fault "$name: vanto wrote to standard error: $(head -c 300 "$dir/errors.txt")"
  grep -q "^Stop - Program terminated.$" "$dir/transcript.txt" || fault "$name: the session did not end in order"
  is_png "$dir/$name-screen.png" || fault "$name: no screen PNG"
  is_pdf "$dir/$name.pdf" || fault "$name: no PDF plot file"
  is_png "$dir/$name.png" || fault "$name: no PNG plot file"
  return 0
}

# same_pixels A B: both are PNG files of the same picture.
same_pixels() {
  [ -f "$1" ] && [ -f "$2" ] || return 1
  cmp -s "$1" "$2" && return 0
  pngtopnm "$1" > "$out/pixels-a.pnm" 2>/dev/null && pngtopnm "$2" > "$out/pixels-b.pnm" 2>/dev/null &&
    cmp -s "$out/pixels-a.pnm" "$out/pixels-b.pnm"
}

# data_of NAME: the data files of an example.
data_of() { echo "$examples" | awk -v n="$1" '$1 == n { $1 = ""; print }'; }

mkdir -p "$out"
for name in $(echo "$examples" | awk 'NF { print $1 }'); do
  # shellcheck disable=SC2046  # the data files are a list
  run "$name" "$out/$name" 150 $(data_of "$name")
done

# The README's images: the screen and the plot page at a low resolution.
rm -rf "$out/docs" "$out/docs-run"
mkdir -p "$out/docs"
for name in $docs; do
  # shellcheck disable=SC2046
  run "$name" "$out/docs-run/$name" "$docs_dpi" $(data_of "$name")
  cp "$out/docs-run/$name/$name-screen.png" "$out/docs/$name-screen.png" 2>/dev/null || true
  cp "$out/docs-run/$name/$name.png" "$out/docs/$name-page.png" 2>/dev/null || true
done
if [ "$faults" -ne 0 ]; then
  echo "gallery: $faults fault(s); the outputs are in $out" >&2
  exit 1
fi
rm -rf "$out/docs-run"

case "$mode" in
  update)
    mkdir -p "$gallery"
    rm -f "$gallery/"*.png
    cp "$out/docs/"*.png "$gallery/"
    echo "gallery: $gallery updated from $out/docs"
    ;;
  check)
    stale=""
    for f in "$out/docs/"*.png "$gallery/"*.png; do
      b=$(basename "$f")
      same_pixels "$out/docs/$b" "$gallery/$b" || stale="$stale $b"
    done
    rm -f "$out/pixels-a.pnm" "$out/pixels-b.pnm"
    if [ -n "$stale" ]; then
      echo "gallery: $gallery differs from the images the examples draw now:$(echo "$stale" | tr ' ' '\n' | sort -u | tr '\n' ' ')" >&2
      echo "gallery: look at them in $out/docs, then update with: sh scripts/gallery.sh --update" >&2
      exit 1
    fi
    echo "gallery: $gallery is up to date"
    ;;
esac

echo "gallery: every example ran; outputs in $out"
