#!/bin/sh
# Times a whole scripted VANTO session as a process: start, read a
# 5000-point column file, draw it, draw it again into the plot file ("HP"),
# accept ("OK"), end. When gnuplot is installed, the same data are plotted
# to a PNG by gnuplot and the ratio of the two times is printed.
#   sh bench/session.sh [build-dir] [runs]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "%g %g %g\n", i * 0.01, 100 + 50 * sin(i / 200.0), 3 }' > spectrum.dat
printf 'spectrum.dat\n0 1\n1 1.0\n2\n0 1\nHP\nn\nOK\nn\n' > answers.txt

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

start=$(now)
i=0
while [ $i -lt "$runs" ]; do
  VANTO_SCREEN=none SOURCE_DATE_EPOCH=0 "$build/bin/vanto" < answers.txt > /dev/null
  i=$((i + 1))
done
vanto_total=$(elapsed "$start" "$(now)")
vanto_each=$(div "$vanto_total" "$runs")
printf 'vanto session (5000 points, screen + plot file): %.4f s per run\n' "$vanto_each"
ls -l COM1 | awk '{ print "plot file: " $5 " bytes" }'

if command -v gnuplot >/dev/null 2>&1; then
  cat > plot.gp <<'GP'
set terminal png size 640,480
set output 'gnuplot.png'
plot 'spectrum.dat' using 1:2:3 with yerrorbars, '' using 1:2 with steps
GP
  start=$(now)
  i=0
  while [ $i -lt "$runs" ]; do
    gnuplot plot.gp
    i=$((i + 1))
  done
  gp_each=$(div "$(elapsed "$start" "$(now)")" "$runs")
  printf 'gnuplot png of the same data: %.4f s per run\n' "$gp_each"
  printf 'ratio vanto / gnuplot: %.2f\n' "$(div "$vanto_each" "$gp_each")"
else
  echo "gnuplot is not installed: no comparison"
fi
