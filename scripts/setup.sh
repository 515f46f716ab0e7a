#!/bin/sh
# Installs, on Debian 12, the packages the build, the tests and the benchmarks
# need that are not installed yet. Safe to run again: it installs only what is
# missing.
set -eu

packages="
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libreadline-dev
  libcairo2-dev fonts-dejavu-core poppler-utils librsvg2-bin
  console-setup-linux
  xvfb xauth hp2xx
  xdotool xterm x11-apps netpbm libsixel-bin matchbox-window-manager
  groff-base man-db
  clang libclang-rt-14-dev
  python3 python3-pandas
  gnuplot-nox time
"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
