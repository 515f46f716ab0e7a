#!/bin/sh
# The main job: a scripted VANTO session on the bundled sample data (read a
# measured spectrum, plot it log-log with its uncertainties, take the
# integral from 1 to 10 MeV, draw the plot again into an HP-GL plot file,
# then into a PDF page, accept it, end). Runs in build/main-job/.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/main-job"
rm -rf "$out"
mkdir -p "$out"
cp "$top/examples/oktavian_Al_neutron_flux.csv" "$out/"
chmod u+w "$out/oktavian_Al_neutron_flux.csv"
cd "$out"
VANTO_SCREEN="png:$out/screen.png" "$top/build/bin/vanto" \
  < "$top/examples/session.txt" > transcript.txt
if command -v hp2xx >/dev/null 2>&1; then
  # The A4 landscape page with coloured pens (README).
  hp2xx -q -m png -H 8400 -W 11880 -x -200 -X 12080 -y -200 -Y 8600 -w 307 -h 220 -c 12345671 \
    -f "$out/oktavian-plot.png" "$out/oktavian.hpgl" || true
fi
echo "main job done:"
echo "  transcript:  $out/transcript.txt"
echo "  screen:      $out/screen.png"
echo "  plot file:   $out/oktavian.hpgl (HP-GL)"
echo "  plot file:   $out/oktavian.pdf (PDF)"
[ -f "$out/oktavian-plot.png" ] && echo "  plot file as PNG (hp2xx): $out/oktavian-plot.png"
grep -A1 " INT=" transcript.txt | head -1
