#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libxcb1-dev xvfb xauth openbox libpng-dev libmng-dev libgif-dev zlib1g-dev libssl-dev libarchive-dev libfontconfig-dev libcups2-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  fonts-dejavu-core fonts-liberation2 locales
  libboost-math-dev
  imagemagick ffmpeg ghostscript xdotool x11-utils xclip
  # openssl makes the download test's certificate.
  openssl
  # The sanitizer build's compiler: clang, its sanitizer and libFuzzer runtimes (only recommended
  # by clang, so named here), and llvm-symbolizer for the reports' stack traces.
  clang libclang-rt-14-dev llvm
)
# Libraries the benchmarks compare against, and mpmath for the scripts that regenerate reference
# tables; only `make bench` needs them.
if [ "${1:-}" = "--bench" ]; then
  packages+=(libmuparser-dev libginac-dev libgsl-dev python3-mpmath python3-sympy gnuplot-nox)
fi
# Installed where the distribution has them: the Wayland platform plugin (X is the fallback).
optional=(qt6-wayland)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# A locale with a decimal comma, for the tests that number formats ignore the locale; made at
# every exit, once the locales package is there.
decimal_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
}
trap decimal_comma_locale EXIT
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
wanted=()
for p in "${optional[@]}"; do
  installed "$p" || wanted+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#wanted[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
for p in "${wanted[@]}"; do
  apt-cache show "$p" >/dev/null 2>&1 && missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
