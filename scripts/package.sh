#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, makes a Release build in build/release
# (the tree run.sh uses, so a second run rebuilds little) and packs what `cmake --install` puts in
# place with CPack's DEB generator. The package's path is the last line printed.
#
#   scripts/package.sh [--from-build DIR] [--output DIR]
#     --from-build DIR  pack an already-built tree as it is, without installing or building
#                       anything (the test suite packs its own build this way)
#     --output DIR      where the package goes (default: build/packages)
#
# Install it with: sudo apt install ./kestrava-media-converter_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=""
output="$root/build/packages"
while (($#)); do
  case $1 in
    --from-build) build=${2:?--from-build needs a folder}; shift 2 ;;
    --output) output=${2:?--output needs a folder}; shift 2 ;;
    *) echo "package.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

if [[ -z $build ]]; then
  build="$root/build/release"
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRAVA_TESTS=OFF >/dev/null
  cmake --build "$build"
fi

build="$(cd "$build" && pwd)"
mkdir -p "$output"
output="$(cd "$output" && pwd)"
rm -f "$output"/kestrava-media-converter_*.deb
# CPack's own staging folder is of no use afterwards; it stays out of the way in the output.
(cd "$build" && cpack -G DEB -B "$output" --config "$build/CPackConfig.cmake") >&2
rm -rf "$output/_CPack_Packages"
package=$(find "$output" -maxdepth 1 -name 'kestrava-media-converter_*.deb' -print -quit)
if [[ -z $package ]]; then
  echo "package.sh: CPack made no package in $output" >&2
  exit 1
fi
echo "$package"
