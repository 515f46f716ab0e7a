#!/bin/sh
# The main job: a scripted VANTO session on the bundled sample data. Runs in
# build/main-job/ and leaves there the transcript and whatever the session
# writes (the screen PNG, the plot file).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/main-job"
rm -rf "$out"
mkdir -p "$out"
cp "$top/examples/oktavian_Al_neutron_flux.csv" "$out/"
cd "$out"
VANTO_SCREEN="${VANTO_SCREEN:-png:$out/screen.png}" "$top/build/bin/vanto" \
  < "$top/examples/session.txt" > transcript.txt
echo "main job done; outputs in $out:"
ls -l "$out"
