#!/usr/bin/env bash
# install-deps.sh -- installs with apt-get whatever the build, the game and the tests need; quiet when all is there
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # runtime libraries
  libglfw3-dev libopenal-dev libstb-dev libgl-dev libgl1-mesa-dri libvorbis-dev
  # headless display, key presses and screenshots for the tests
  xvfb xauth xdotool x11-utils imagemagick
  # glyph shapes for the asset generator's fonts and lettering
  fonts-dejavu-core
  # side-by-side renderer benchmark
  libsdl2-dev
  # the score service: its HTTP server and databases, and the load generator of its benchmark
  libmicrohttpd-dev libsqlite3-dev libpq-dev wrk
  # a real PostgreSQL server for the tests and the benchmark of instances sharing one database
  postgresql-15
  # systemd-analyze, which checks the score service's unit
  systemd
  # the Debian packages and their checks (make deb, make package-test)
  debhelper dpkg-dev lintian appstream desktop-file-utils curl
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } > "$log" 2>&1; then
  cat "$log"
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
rm -f "$log"
