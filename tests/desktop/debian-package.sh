#!/usr/bin/env bash
# Packs the already-built tree with scripts/package.sh --from-build (no Release rebuild inside
# the test suite) and checks the package: lintian finds no error, the launcher entry, icon and
# AppStream data are inside, and the runtime dependencies no linker sees are declared.
# Usage: tests/desktop/debian-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=${1:?usage: debian-package.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: debian-package.sh SOURCE_DIR BUILD_DIR}
output=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-package.XXXXXX")
trap 'rm -rf "$output"' EXIT
failures=0
fail() {
  echo "FAIL $1" >&2
  failures=$((failures + 1))
}

package=$("$source_dir/scripts/package.sh" --from-build "$build" --output "$output" | tail -n 1)
[[ -f $package && $(basename "$package") == kestrava-media-converter_*.deb ]] || fail "package.sh printed '$package'"

contents=$(dpkg-deb --contents "$package")
for path in ./usr/bin/kestrava-media-converter ./usr/share/applications/kestrava-media-converter.desktop \
  ./usr/share/icons/hicolor/scalable/apps/kestrava-media-converter.svg \
  ./usr/share/icons/hicolor/48x48/apps/kestrava-media-converter.png \
  ./usr/share/metainfo/app.kestrava.MediaConverter.metainfo.xml \
  ./usr/share/doc/kestrava-media-converter/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

depends=$(dpkg-deb --field "$package" Depends)
for wanted in libqt6quick6 libvips42 qml6-module-qtquick-controls qt6-qpa-plugins ffmpeg gstreamer1.0-plugins-base; do
  [[ $depends == *"$wanted"* ]] || fail "Depends lacks $wanted: $depends"
done

# Warnings are reported but only errors fail: a sanitizer build's binary is packed here, which
# lintian rightly finds unusual in ways a Release package is not.
if lintian --fail-on error --tag-display-limit 0 "$package"; then echo "ok   lintian"; else fail "lintian"; fi

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all package checks passed"
