#!/usr/bin/env bash
# make-deb.sh -- builds the Debian packages from a copy of the working tree (so the build leaves the tree untouched)
# and leaves them in the given folder (default build/packages); the build's log stays beside them.
set -euo pipefail
out=${1:-build/packages}
jobs=${JOBS:-$(nproc)}
top=$(pwd)
version=$(dpkg-parsechangelog -S Version)
work="$top/build/deb-src"
copy="$work/glimmerdeck-$version"

rm -rf "$work" "$out"
mkdir -p "$copy" "$out"
out=$(cd "$out" && pwd)
# The tracked files and new ones not ignored, as they are in the working tree: no build folder, no .git.
if git rev-parse --git-dir > /dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf - | tar -xf - -C "$copy"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$copy"
fi

# A warm compiler cache makes a rebuild cheap; debhelper gives the build a home of its own, so name the cache.
if command -v ccache > /dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)} CCACHE_BASEDIR=$copy
fi

echo "Building the Debian packages of Glimmerdeck $version (log: $out/build.log)"
if ! (cd "$copy" && dpkg-buildpackage -us -uc -b -j"$jobs") > "$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "make-deb: the package build failed (whole log: $out/build.log)" >&2
  exit 1
fi
mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
find "$work" -maxdepth 1 -name '*.ddeb' -exec mv {} "$out"/ \;
rm -rf "$work"
ls -1 "$out"/*.deb
